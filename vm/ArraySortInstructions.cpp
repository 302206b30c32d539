// Array search and sort instructions: A_FIND and its fused string form, A_SORT by the
// elements' own order or a comparison function of the bytecode, and A_SORT_MEM.
#include "Instructions.h"
#include "VariableAccess.h"

#include "TypeCodes.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// The array held in variable (page, index), or null: after the error when the variable is
// not there, silently when it holds no array page.
CMemoryFrame* VariableArray(CPomelVM& vm, const char* name, int32_t page, int32_t index, int32_t& number) {
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) {
        vm.InstructionError(name, "ページフレームの取得に失敗１");
        return nullptr;
    }
    if (!variables->HasSlot(index)) {
        vm.InstructionError(name, "配列ページ番号の取得に失敗１");
        return nullptr;
    }
    number = variables->Slots()[index];
    CMemoryFrame* array = vm.Pages().GetPage(number);
    return array && array->kind == PAGE_KIND_ARRAY ? array : nullptr;
}

int32_t ElementCount(const CMemoryFrame& array) { return array.allocated ? array.SlotCount() : 0; }

std::string_view TextOf(const CMemoryFrame* page) {
    return page ? std::string_view(page->Text(), page->TextLength()) : std::string_view();
}

// A stable merge sort of `cells` by `before(a, b, result)` (result: a must go in front of b);
// false as soon as a comparison fails, with `cells` as it was. The same order as a stable
// insertion sort whenever the comparison is a consistent order, in n log n comparisons.
template <class Before>
bool StableSort(std::vector<int32_t>& cells, Before before) {
    const size_t n = cells.size();
    std::vector<int32_t> from = cells, to(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n), high = std::min(low + 2 * width, n);
            size_t left = low, right = middle, out = low;
            while (left < middle && right < high) {
                bool moves;
                if (!before(from[right], from[left], moves)) return false;
                to[out++] = moves ? from[right++] : from[left++];
            }
            while (left < middle) to[out++] = from[left++];
            while (right < high) to[out++] = from[right++];
        }
        from.swap(to);
    }
    cells.swap(from);
    return true;
}

// Sorts the array's slots with `before` (a failure is the comparison error of `failureCode`); they change only once the whole sort succeeded
// and the array still has the slots it had, so a failing comparison leaves it whole.
template <class Before>
bool SortSlots(CPomelVM& vm, int32_t number, int32_t failureCode, Before before) {
    CMemoryFrame* array = vm.Pages().GetPage(number);
    std::vector<int32_t> cells(array->Slots(), array->Slots() + array->SlotCount());
    const size_t count = cells.size();
    if (!StableSort(cells, before)) return vm.FatalError("比較関数呼び出しに失敗しました(code %d)", failureCode);
    array = vm.Pages().GetPage(number);
    if (!array || array->kind != PAGE_KIND_ARRAY || static_cast<size_t>(array->SlotCount()) != count)
        return vm.FatalError("比較関数呼び出しに失敗しました(code %d)", failureCode);
    std::copy(cells.begin(), cells.end(), array->Slots());
    return true;
}

// The comparison function decides: `current` goes in front of `previous` while
// f(previous, current) >= 1.
auto ByComparator(CPomelVM& vm, int32_t function) {
    return [&vm, function](int32_t current, int32_t previous, bool& moves) {
        int32_t result;
        if (!vm.CallComparator(function, current, previous, result)) return false;
        moves = result >= 1;
        return true;
    };
}

// The same on texts: each comparison gets fresh temporary copies, taken over by the frame.
auto ByStringComparator(CPomelVM& vm, int32_t function) {
    return [&vm, function](int32_t current, int32_t previous, bool& moves) {
        CMemoryFrameManager& pages = vm.Pages();
        int32_t currentCopy, previousCopy;
        if (!pages.CreateStringPage(TextOf(pages.GetPage(current)), currentCopy)) return false;
        if (!pages.CreateStringPage(TextOf(pages.GetPage(previous)), previousCopy)) {
            pages.ReleasePage(currentCopy);
            return false;
        }
        int32_t result;
        if (!vm.CallComparator(function, currentCopy, previousCopy, result)) return false;
        moves = result >= 1;
        return true;
    };
}

template <class Key>
auto ByKey(Key key) {
    return [key](int32_t current, int32_t previous, bool& moves) {
        moves = key(current) < key(previous);
        return true;
    };
}

struct SignedValue {
    int32_t operator()(int32_t cell) const { return cell; }
};
struct FloatValue {
    float operator()(int32_t cell) const { return CellToFloat(cell); }
};
// Unsigned byte order of the texts of string pages.
struct PageText {
    const CMemoryFrameManager* pages;
    std::string_view operator()(int32_t page) const { return TextOf(pages->GetPage(page)); }
};

// The first index in [max(start, 0), min(end, count)) whose element `matches`, or -1.
template <class Matches>
int32_t FindIndex(const CMemoryFrame& array, int32_t start, int32_t end, Matches matches) {
    const int32_t stop = std::min(end, ElementCount(array));
    for (int32_t i = std::max(start, 0); i < stop; ++i)
        if (matches(array.Slots()[i])) return i;
    return -1;
}

} // namespace

bool Op_A_FIND(CPomelVM& vm) {
    int32_t comparator, value, end, start, index, page, number;
    if (!vm.Pop(comparator, value, end, start, index, page)) return false;
    CMemoryFrame* array = VariableArray(vm, "A_FIND", page, index, number);
    if (!array) return false;
    int32_t found = -1;
    switch (array->Details().arrayCode) {
    case VMT_ARRAY_INT:
    case VMT_ARRAY_LI:
        if (comparator == 0) found = FindIndex(*array, start, end, [value](int32_t e) { return e == value; });
        break;
    case VMT_ARRAY_FLOAT:
        if (comparator == 0)
            found = FindIndex(*array, start, end, [value](int32_t e) { return CellToFloat(e) == CellToFloat(value); });
        break;
    case VMT_ARRAY_BOOL: {
        const int32_t wanted = value != 0 ? 1 : 0;
        if (comparator == 0) found = FindIndex(*array, start, end, [wanted](int32_t e) { return e == wanted; });
        break;
    }
    case VMT_ARRAY_STRING: {
        if (comparator == 0) {
            const CMemoryFrameManager& pages = vm.Pages();
            const CMemoryFrame* wanted = pages.GetPage(value);
            if (!wanted) return vm.InstructionError("A_FIND", "関数ページフレームの取得に失敗%d", value);
            const std::string_view text = TextOf(wanted);
            found = FindIndex(*array, start, end, [&](int32_t e) { return TextOf(pages.GetPage(e)) == text; });
        }
        if (!vm.Pages().ReleasePage(value))
            return vm.FatalError("存在しない文字列フレームを削除しようとしている：命令コード【 array.Find 】");
        break;
    }
    case VMT_ARRAY_STRUCT: {
        const int32_t stop = std::min(end, ElementCount(*array));
        for (int32_t i = std::max(start, 0); i < stop; ++i) {
            int32_t result;
            // The element is the function's first argument, the value its second.
            if (!vm.CallComparator(comparator, value, array->Slots()[i], result)) return false;
            array = vm.Pages().GetPage(number);
            if (result != 0) {
                found = i;
                break;
            }
            if (!array || array->kind != PAGE_KIND_ARRAY) break;
        }
        break;
    }
    default:
        return vm.FatalError("配列検索出来ない型【 %d 】です", array->Details().arrayCode);
    }
    return vm.Push(found);
}

bool Op_SH_A_FIND_SREF(CInstructionContext vm) {
    int32_t textIndex, textPage, end, start, index, page;
    if (!vm.Pop(textIndex, textPage, end, start, index, page)) return false;
    int32_t* arraySlot = FindSlot(vm, page, index);
    const CMemoryFrame* array = arraySlot ? vm.Pages().GetPage(*arraySlot) : nullptr;
    if (!array || array->kind != PAGE_KIND_ARRAY || array->SlotCount() == 0) return vm.Push(-1);
    int32_t* textSlot = FindSlot(vm, textPage, textIndex);
    const CMemoryFrame* text = textSlot ? vm.Pages().GetPage(*textSlot) : nullptr;
    if (!text) return InstructionError(vm, "SH_A_FIND_SREF", "関数ページフレームの取得に失敗%d", textPage);
    const std::string_view wanted = TextOf(text);
    const CMemoryFrameManager& pages = vm.Pages();
    return vm.Push(FindIndex(*array, start, end, [&](int32_t e) { return TextOf(pages.GetPage(e)) == wanted; }));
}

bool Op_A_SORT(CPomelVM& vm) {
    int32_t comparator, index, page, number;
    if (!vm.Pop(comparator, index, page)) return false;
    CMemoryFrame* array = VariableArray(vm, "A_SORT", page, index, number);
    if (!array) return false;
    const int32_t code = array->Details().arrayCode;
    if (code != VMT_ARRAY_INT && code != VMT_ARRAY_LI && code != VMT_ARRAY_FLOAT && code != VMT_ARRAY_STRING &&
        code != VMT_ARRAY_STRUCT)
        return vm.FatalError("配列ソート出来ない型【 %d 】です", code);
    if (ElementCount(*array) < 2) return true;
    switch (code) {
    case VMT_ARRAY_INT:
    case VMT_ARRAY_LI:
        if (comparator != 0) return SortSlots(vm, number, 1, ByComparator(vm, comparator));
        return SortSlots(vm, number, 0, ByKey(SignedValue{}));
    case VMT_ARRAY_FLOAT:
        if (comparator != 0) return SortSlots(vm, number, 2, ByComparator(vm, comparator));
        return SortSlots(vm, number, 0, ByKey(FloatValue{}));
    case VMT_ARRAY_STRING:
        for (int32_t i = 0; i < array->SlotCount(); ++i)
            if (!vm.Pages().GetPage(array->Slots()[i]))
                return vm.FatalError("文字列ページ【 %d 】の取得に失敗しました", array->Slots()[i]);
        if (comparator != 0)
            return SortSlots(vm, number, 3, ByStringComparator(vm, comparator));
        return SortSlots(vm, number, 0, ByKey(PageText{&vm.Pages()}));
    default: return SortSlots(vm, number, 4, ByComparator(vm, comparator));
    }
}

bool Op_A_SORT_MEM(CPomelVM& vm) {
    int32_t member, index, page, number;
    if (!vm.Pop(member, index, page)) return false;
    CMemoryFrame* array = VariableArray(vm, "A_SORT_MEM", page, index, number);
    if (!array) return false;
    if (array->Details().arrayCode != VMT_ARRAY_STRUCT)
        return vm.FatalError("配列メンバソート出来ない型【 %d 】です", array->Details().arrayCode);
    if (ElementCount(*array) == 0) return true;
    const CMemoryFrame* first = vm.Pages().GetPage(array->Slots()[0]);
    if (!first) return true;
    // A member index beyond the structure's members has no type.
    const int32_t memberCode =
        member >= 0 && static_cast<size_t>(member) < first->types.size() ? first->types[member] : VMT_VOID;
    if (memberCode != VMT_INT && memberCode != VMT_LI && memberCode != VMT_FLOAT && memberCode != VMT_STRING)
        return vm.FatalError("配列メンバソート出来ない型【 %d 】です", memberCode);
    if (ElementCount(*array) < 2) return true;
    const CMemoryFrameManager& pages = vm.Pages();
    // Every element's member cell (0 for a missing element or member).
    auto cell = [&pages, member](int32_t element) {
        const CMemoryFrame* structure = pages.GetPage(element);
        return structure && structure->HasSlot(member) ? structure->Slots()[member] : 0;
    };
    switch (memberCode) {
    case VMT_FLOAT: return SortSlots(vm, number, 0, ByKey([cell](int32_t e) { return CellToFloat(cell(e)); }));
    case VMT_STRING:
        return SortSlots(vm, number, 0, ByKey([cell, &pages](int32_t e) { return TextOf(pages.GetPage(cell(e))); }));
    default: return SortSlots(vm, number, 0, ByKey([cell](int32_t e) { return cell(e); }));
    }
}
