// Array instructions: allocation, resizing, size, copies, fills and duplicates, and the
// element-by-element edits (push, pop, erase, insert, reverse) with their fused forms.
#include "Instructions.h"
#include "VariableAccess.h"

#include "TypeCodes.h"

#include <algorithm>
#include <cstring>

namespace {

// The array page a number names, or null.
CMemoryFrame* ArrayPage(CInstructionContext vm, int32_t number) {
    // Strings and structures are numbered pages as well, so a number that names a page is not yet
    // proof of an array.
    CMemoryFrame* page = vm.Pages().GetPage(number);
    return page && page->kind == PAGE_KIND_ARRAY ? page : nullptr;
}

// Messages of the three ways a variable reference can fail to reach its array.
struct SArrayMessages {
    // The cases in the order they are tested: no page of that number, no slot of that index in it,
    // no array page behind the number the slot holds.
    const char* noPage;
    const char* noSlot;
    const char* noArray;
};

// The array held in variable (page, index); null after the error of the case, each text
// taking the instruction's name.
CMemoryFrame* VariableArray(CInstructionContext vm, const char* name, int32_t page, int32_t index,
                            const SArrayMessages& texts, int32_t* number = nullptr) {
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) {
        FatalError(vm, texts.noPage, name);
        return nullptr;
    }
    if (!variables->HasSlot(index)) {
        FatalError(vm, texts.noSlot, name);
        return nullptr;
    }
    const int32_t held = variables->Slots()[index];
    CMemoryFrame* array = ArrayPage(vm, held);
    if (!array) FatalError(vm, texts.noArray, name);
    // Set even when the held number names no array, but not after the two earlier errors, so
    // callers test the result first.
    if (number) *number = held;
    return array;
}

// A_REALLOC, A_PUSHBACK and A_POPBACK share these texts, which is why the name is left to %s.
constexpr SArrayMessages kResizeTexts{"ページフレームの取得に失敗：命令コード【 %s 】",
                                      "配列ページ番号の取得に失敗：命令コード【 %s 】",
                                      "配列ページフレームの取得に失敗：命令コード【 %s 】"};
// The array held in variable (page, index) for the edits that take it as it is; without
// an array page the instruction ends silently (compiled code always has one).
CMemoryFrame* LookedUpArray(CInstructionContext vm, const char* name, int32_t page, int32_t index,
                            int32_t& number) {
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) {
        InstructionError(vm, name, "ページフレームの取得に失敗１");
        return nullptr;
    }
    if (!variables->HasSlot(index)) {
        InstructionError(vm, name, "配列ページ番号の取得に失敗１");
        return nullptr;
    }
    // number is set from here on, even if the result is null.
    number = variables->Slots()[index];
    return ArrayPage(vm, number);
}

// The array held in a variable gets `count` elements: freed below 1, allocated with one
// dimension when it was not.
bool ResizeArrayVariable(CInstructionContext vm, int32_t page, int32_t index, int32_t count,
                         const char* name) {
    int32_t number;
    CMemoryFrame* array = VariableArray(vm, name, page, index, kResizeTexts, &number);
    if (!array) return false;
    CMemoryFrameManager& pages = vm.Pages();
    if (array->allocated) {
        // ReallocArray refuses a count below 1, so shrinking to nothing is a free. The page keeps
        // its number and element code and loses its elements; a later resize then takes the
        // allocation path below.
        if (count < 1) {
            if (!pages.FreeArrayPage(number))
                return InstructionError(vm, name, "配列削除に失敗しました\nPage = %d", number);
            return true;
        }
        // Elements below both the old and the new count stay as they are. An array of more than
        // one dimension is refused here unless the count is unchanged.
        if (!pages.ReallocArray(number, count))
            return FatalError(vm, "配列再確保に失敗しました：命令コード【 %s 】", name);
        return true;
    }
    // Nothing is allocated, so there is nothing to free and the request already holds.
    if (count < 1) return true;
    const int32_t dims[] = {count};
    if (!pages.AllocArray(number, dims, true))
        return FatalError(vm, "配列確保に失敗しました：命令コード【 %s 】", name);
    return true;
}

// Where a fused form finds its array variable.
struct Local {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.LocalSlot(n); }
};
// Local, Member and Global share one static Slot signature and hold no state, so the templates
// below choose the place at compile time through Where.
struct Member {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.ObjectSlot(n); }
};
struct Global {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.GlobalSlot(n); }
};

// Counts the slots of the top page. For sizes {5, 3} that page holds three sub-arrays of five
// elements, so 3 is pushed; a freed array gives 0.
template <class Where> bool PushSlotCount(CInstructionContext vm) {
    int32_t* slot = Where::Slot(vm, vm.ReadOperand());
    if (!slot) return false;
    const CMemoryFrame* array = ArrayPage(vm, *slot);
    if (!array) return InstructionError(vm, vm.CurrentMnemonic(), "配列ページフレームの取得に失敗しました");
    return vm.Push(array->SlotCount());
}

// The fused push-backs: a copy of local l's structure or string appended to the array in
// variable v. A failed append shows no message.
template <class Where, bool kStruct> bool PushBackLocal(CInstructionContext vm) {
    // The code holds the array variable first and the local second, so the order of these two
    // reads matters.
    const int32_t v = vm.ReadOperand();
    const int32_t l = vm.ReadOperand();
    int32_t* array = Where::Slot(vm, v);
    // The local is looked up after the array variable was found, and the one null test below
    // covers both.
    int32_t* value = array ? vm.LocalSlot(l) : nullptr;
    if (!value) return false;
    // Nothing is released here, unlike in A_PUSHBACK: the local keeps its page, and the new
    // element gets its content by assignment.
    if (kStruct) return vm.Pages().PushBackStruct(*array, *value);
    return vm.Pages().PushBackString(*array, *value);
}

// Element `index` of the top page goes: an element's own page or a sub-array is released.
bool ReleaseTopElement(CMemoryFrameManager& pages, int32_t array, CMemoryFrame& page, int32_t index) {
    // For plain values ReleaseElement has nothing to release and just succeeds.
    if (page.dimensionLevel == 0) return pages.ReleaseElement(array, index);
    const int32_t held = page.Slots()[index];
    // Cleared before the release, because a destructor that runs meanwhile may look at this array
    // and must not find the page that is going away.
    page.Slots()[index] = -1;
    return held == -1 || pages.ReleasePage(held);
}

} // namespace

bool Op_A_ALLOC(CInstructionContext vm) {
    int32_t rank;
    if (!vm.Pop(rank)) return false;
    // Tested before PopCells, which fills a buffer of kMaxArrayRank cells. Rank 0 passes and
    // leaves the array unallocated.
    if (rank < 0 || rank > CMemoryFrameManager::kMaxArrayRank)
        return FatalError(vm, "配列確保に失敗しました：命令コード【 A_ALLOC 】");
    int32_t dims[CMemoryFrameManager::kMaxArrayRank];
    int32_t index, page;
    if (!vm.PopCells(dims, rank) || !vm.Pop(index, page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot)
        return InstructionError(vm, "A_ALLOC", "配列ページ番号の取得に失敗しました\nPage = %d, Index = %d",
                                page, index);
    const int32_t number = *slot;
    CMemoryFrame* array = ArrayPage(vm, number);
    if (!array) return FatalError(vm, "array.Alloc()\n配列ページフレームの取得に失敗しました");
    // AllocArray refuses an allocated page, so the old elements go first. The page number survives
    // the free, so the variable's slot needs no change.
    if (array->allocated && !vm.Pages().FreeArrayPage(number)) return false;
    // The last size belongs to the top page: {5, 3} makes three sub-arrays of five. A last size of
    // 0 or less succeeds and leaves the array unallocated.
    if (!vm.Pages().AllocArray(number, std::span<const int32_t>(dims, rank), true))
        return FatalError(vm, "配列確保に失敗しました：命令コード【 A_ALLOC 】");
    return true;
}

bool Op_A_REALLOC(CInstructionContext vm) {
    int32_t rank;
    if (!vm.Pop(rank)) return false;
    // The stack carries a rank as it does for A_ALLOC, although 1 is the one value accepted.
    if (rank != 1) return FatalError(vm, "この命令は一次元のみ使用可能です【 A_REALLOC 】");
    int32_t count, index, page;
    if (!vm.Pop(count, index, page)) return false;
    // A count below 1 is no error: it frees the array.
    return ResizeArrayVariable(vm, page, index, count, "A_REALLOC");
}

bool Op_A_FREE(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot)
        return InstructionError(vm, "A_FREE", "配列ページ番号の取得に失敗しました\nPage = %d, Index = %d",
                                page, index);
    const int32_t number = *slot;
    if (!ArrayPage(vm, number))
        return FatalError(vm, "配列ページフレームの取得に失敗：命令コード【 A_FREE 】");
    // An array that is already free succeeds too. The page itself stays behind the variable, ready
    // for a new allocation.
    if (!vm.Pages().FreeArrayPage(number))
        return InstructionError(vm, "A_FREE", "配列削除に失敗しました\nPage = %d", number);
    return true;
}

bool Op_A_NUMOF(CInstructionContext vm) {
    int32_t dimension, index, page;
    if (!vm.Pop(dimension, index, page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot) return InstructionError(vm, "A_NUMOF", "配列ページの取得に失敗しました");
    // -1 marks a slot that holds no page, and gets its own message apart from a number that names
    // something else.
    if (*slot == -1)
        return InstructionError(vm, "A_NUMOF", "NULL配列オブジェクトに対してNumof関数が呼ばれました");
    if (!ArrayPage(vm, *slot))
        return InstructionError(vm, "A_NUMOF", "配列ページフレームの取得に失敗しました");
    int32_t count;
    // With several dimensions, dimension counts from 1 at the top page: for sizes {5, 3}, 1 gives
    // 3 and 2 gives 5, and a number out of range fails. With one dimension, or none allocated, the
    // number is ignored.
    if (!vm.Pages().GetDimCount(*slot, dimension, count))
        return InstructionError(vm, "A_NUMOF", "配列要素の取得に失敗しました");
    return vm.Push(count);
}

bool Op_A_NUMOF_GLOB_1(CInstructionContext vm) {
    return PushSlotCount<Global>(vm);
}
bool Op_A_NUMOF_STRUCT_1(CInstructionContext vm) {
    return PushSlotCount<Member>(vm);
}

bool Op_A_COPY(CInstructionContext vm) {
    int32_t count, sourceStart, source, destinationStart, index, page;
    // The two arrays are named differently: the source by its own page number, the destination
    // through the variable at (page, index).
    if (!vm.Pop(count, sourceStart, source, destinationStart, index, page)) return false;
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) return FatalError(vm, "ページフレームの取得に失敗１：命令コード【 A_COPY 】");
    if (!variables->HasSlot(index))
        return FatalError(vm, "配列ページ番号の取得に失敗１：命令コード【 A_COPY 】");
    const int32_t destination = variables->Slots()[index];
    const CMemoryFrame* to = ArrayPage(vm, destination);
    if (!to) return FatalError(vm, "配列ページフレームの取得に失敗２：命令コード【 A_COPY 】");
    const CMemoryFrame* from = vm.Pages().GetPage(source);
    if (!from) return FatalError(vm, "配列ページフレームの取得に失敗３：命令コード【 A_COPY 】");
    // CopyArrayRange clips this to what both arrays have. Count 5 from source -1 to destination 0,
    // with ten elements each, becomes 4: source elements 0 to 3 go to 1 to 4.
    int32_t copied = count;
    // A range clipped to nothing is a success that pushes 0. Overlapping ranges within one array
    // work, as the copy then runs backwards where needed. The message shows the clipped length
    // once clipping has taken place.
    if (!vm.Pages().CopyArrayRange(destination, destinationStart, source, sourceStart, copied))
        return FatalError(
            vm,
            "配列のコピーに失敗：命令コード【 A_COPY 】\nSrcIndex = %d, DestIndex = %d, Length = %d\n"
            "DestLength = %d, SrcLength = %d",
            sourceStart, destinationStart, copied, to->GetArrayCount(), from->GetArrayCount());
    return vm.Push(copied);
}

bool Op_A_FILL(CInstructionContext vm) {
    int32_t value, count, start, index, page;
    if (!vm.Pop(value, count, start, index, page)) return false;
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) return FatalError(vm, "ページフレームの取得に失敗１：命令コード【 A_FILL 】");
    if (!variables->HasSlot(index))
        return FatalError(vm, "配列ページ番号の取得に失敗：命令コード【 A_FILL 】");
    const int32_t number = variables->Slots()[index];
    const CMemoryFrame* array = ArrayPage(vm, number);
    if (!array) return FatalError(vm, "関数ページフレームの取得に失敗２：命令コード【 A_FILL 】");
    // Decides after the fill whether value was a plain number or the number of a page that has to
    // be released.
    const int32_t arrayCode = array->Details().arrayCode;
    int32_t filled = count;
    // The range is clipped, not refused: start -2 with count 5 on ten elements fills 0 to 2 and
    // leaves 3 in filled. The temporary is released below even when nothing was filled.
    if (!vm.Pages().FillArray(number, start, filled, value))
        return FatalError(vm, "配列のＦＩＬＬに失敗：命令コード【 A_FILL 】");
    // A string or structure value was only copied: its temporary goes.
    if (arrayCode == VMT_ARRAY_STRING && !vm.Pages().ReleasePage(value))
        return FatalError(vm, "popオブジェクトの開放に失敗：命令コード【 A_FILL 】");
    if (arrayCode == VMT_ARRAY_STRUCT && !vm.Pages().ReleasePage(value))
        return FatalError(vm, "命令コード【 A_FILL 】\n構造体一時オブジェクトの解放に失敗しました");
    return vm.Push(filled);
}

bool Op_A_REF(CInstructionContext vm) {
    int32_t source;
    if (!vm.Pop(source)) return false;
    // CloneArray stores the number as soon as the new page exists, so -1 after a failure means
    // that no page was made.
    int32_t copy = -1;
    if (!vm.Pages().CloneArray(source, copy)) {
        // A copy made half way is not left behind.
        if (copy != -1) vm.Pages().ReleasePage(copy);
        return FatalError(vm, "配列一時オブジェクトの作成に失敗しました");
    }
    // An unallocated source gives an unallocated copy with the same rank and element code.
    return vm.Push(copy);
}

bool Op_A_PUSHBACK(CInstructionContext vm) {
    int32_t value, index, page;
    if (!vm.Pop(value, index, page)) return false;
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) return FatalError(vm, "ページフレームの取得に失敗：命令コード【 A_PUSHBACK 】");
    if (!variables->HasSlot(index))
        return FatalError(vm, "配列ページ番号の取得に失敗：命令コード【 A_PUSHBACK 】");
    const int32_t number = variables->Slots()[index];
    CMemoryFrame* array = ArrayPage(vm, number);
    if (!array)
        return FatalError(vm, "配列ページフレーム【 %d 】の取得に失敗：命令コード【 A_PUSHBACK 】", number);
    // The resize makes the new last element and also allocates an array that had none. An array
    // that is allocated with more than one dimension fails here.
    if (!ResizeArrayVariable(vm, page, index, array->GetArrayCount() + 1, "A_PUSHBACK")) return false;
    // Measured after the resize: an array that had 3 elements now has 4, and the value belongs in
    // slot 3.
    const int32_t last = array->SlotCount() - 1;
    if (last < 0) return FatalError(vm, "ページが存在しない%d：命令コード【 A_PUSHBACK 】", page);
    CMemoryFrameManager& pages = vm.Pages();
    // The element code decides what becomes of value: a string page is taken over, a structure is
    // copied and its page released, anything else is stored as it is.
    switch (vmtype::ElementOf(array->Details().arrayCode)) {
    case VMT_STRING: {
        // The array takes the value's page over in place of the empty one just made.
        const int32_t made = array->Slots()[last];
        // The slot is emptied before the release, so that a failure below does not leave it naming
        // a released page.
        array->Slots()[last] = -1;
        if (made != -1 && !pages.ReleasePage(made))
            return FatalError(vm, "ページ削除に失敗%d：命令コード【 A_PUSHBACK 】", page);
        CMemoryFrame* text = pages.GetPage(value);
        if (!text) return InstructionError(vm, "A_PUSHBACK", "stringエラー");
        // The page now belongs to the array and no longer counts as a temporary.
        text->temporary = false;
        array->Slots()[last] = value;
        return true;
    }
    case VMT_STRUCT:
        // The resize has already built a structure in this slot, so the value is assigned to it
        // rather than put in its place.
        if (!pages.AssignStruct(array->Slots()[last], value))
            return FatalError(vm, "構造体のコピーに失敗しました：命令コード【 A_PUSHBACK 】");
        if (!pages.ReleasePage(value))
            return FatalError(vm, "命令コード【 A_PUSHBACK 】\n構造体一時オブジェクトの解放に失敗しました");
        return true;
    default: array->Slots()[last] = value; return true;
    }
}

bool Op_A_POPBACK(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    CMemoryFrame* array = VariableArray(vm, "A_POPBACK", page, index, kResizeTexts);
    if (!array) return false;
    // Popping from an unallocated array does nothing and is no error.
    if (!array->allocated) return true;
    // The resize releases the last element. Going from 1 to 0 frees the array, so its allocated
    // mark goes too.
    return ResizeArrayVariable(vm, page, index, array->SlotCount() - 1, "A_POPBACK");
}

// The flag true picks the structure append, which refuses an array with another element code.
bool Op_SH_STRUCT_A_PUSHBACK_LOCAL_STRUCT(CInstructionContext vm) {
    return PushBackLocal<Member, true>(vm);
}
bool Op_SH_GLOBAL_A_PUSHBACK_LOCAL_STRUCT(CInstructionContext vm) {
    return PushBackLocal<Global, true>(vm);
}
bool Op_SH_LOCAL_A_PUSHBACK_LOCAL_STRUCT(CInstructionContext vm) {
    return PushBackLocal<Local, true>(vm);
}
// The flag false picks the string append, which needs an array of strings and an existing page
// behind the local.
bool Op_SH_LOCAL_APUSHBACK_LOCALSREF(CInstructionContext vm) {
    return PushBackLocal<Local, false>(vm);
}
bool Op_SH_GLOBAL_APUSHBACK_LOCALSREF(CInstructionContext vm) {
    return PushBackLocal<Global, false>(vm);
}
bool Op_SH_STRUCT_APUSHBACK_LOCALSREF(CInstructionContext vm) {
    return PushBackLocal<Member, false>(vm);
}

bool Op_A_EMPTY(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    const CMemoryFrame* variables = vm.Pages().GetPage(page);
    if (!variables) return InstructionError(vm, "A_EMPTY", "ページフレームの取得に失敗１");
    if (!variables->HasSlot(index)) return InstructionError(vm, "A_EMPTY", "配列ページ番号の取得に失敗１");
    const int32_t number = variables->Slots()[index];
    const CMemoryFrame* array = ArrayPage(vm, number);
    if (!array) return InstructionError(vm, "A_EMPTY", "関数ページフレームの取得に失敗２");
    // An unallocated array counts as empty.
    if (!array->allocated) return vm.Push(1);
    int32_t dims[CMemoryFrameManager::kMaxArrayRank];
    if (!vm.Pages().GetDims(number, dims)) return InstructionError(vm, "A_EMPTY", "次元要素数の取得に失敗");
    // GetDims puts the innermost size in dims[0], following the first sub-array on each level.
    // Sizes {5, 3} push 0; sizes {0, 3} push 1, although the top page has three slots.
    return vm.Push(dims[0] == 0 ? 1 : 0);
}

bool Op_SH_IF_STRUCT_A_NOT_EMPTY(CInstructionContext vm) {
    const int32_t m = vm.ReadOperand();
    const int32_t target = vm.ReadOperand();
    int32_t* slot = vm.ObjectSlot(m);
    if (!slot) return false;
    const CMemoryFrame* array = ArrayPage(vm, *slot);
    int32_t dims[CMemoryFrameManager::kMaxArrayRank];
    // Without an array page, an allocation or readable sizes, the array counts as empty: execution
    // goes on with the next instruction, without the errors A_EMPTY would show.
    if (array && array->allocated && vm.Pages().GetDims(*slot, dims) && dims[0] != 0) return vm.JumpTo(target);
    return true;
}

bool Op_A_ERASE(CInstructionContext vm) {
    int32_t position, index, page, number;
    if (!vm.Pop(position, index, page)) return false;
    CMemoryFrame* array = LookedUpArray(vm, "A_ERASE", page, index, number);
    if (!array) return false;
    const int32_t count = array->SlotCount();
    // A position outside the array is an answer, not an error: 0 is pushed and nothing changes.
    if (position < 0 || position >= count) return vm.Push(0);
    if (!ReleaseTopElement(vm.Pages(), number, *array, position))
        return FatalError(vm, "array.Eraseでのオブジェクト削除に失敗しました");
    // A destructor run by the release may have changed the array: measure it again.
    const int32_t now = array->SlotCount();
    // If the array shrank so far that the position is gone, there is no slot left to close up.
    if (position < now) {
        int32_t* slots = array->Slots();
        // With five slots and position 1, slots 2 to 4 move down to 1 to 3, and the resize cuts
        // the page to four slots.
        std::memmove(slots + position, slots + position + 1, sizeof(int32_t) * (now - position - 1));
        // Resize takes bytes, four to a slot. Erasing the last element leaves the array allocated
        // with no slots, where A_POPBACK would free it.
        array->Resize(static_cast<uint32_t>(now - 1) * 4);
    }
    return vm.Push(1);
}

bool Op_A_INSERT(CInstructionContext vm) {
    int32_t value, position, index, page, number;
    if (!vm.Pop(value, position, index, page)) return false;
    CMemoryFrame* array = LookedUpArray(vm, "A_INSERT", page, index, number);
    if (!array) return false;
    if (array->GetElementType() == VMT_STRING) {
        CMemoryFrame* text = vm.Pages().GetPage(value);
        // A string value without a page ends the instruction quietly, with the array unchanged.
        if (!text) return true;
        // The array takes over this page itself, so it must stop counting as a temporary.
        text->temporary = false;
    }
    const int32_t count = array->SlotCount();
    if (count == 0) {
        const CMemoryFrame* variables = vm.Pages().GetPage(page);
        // An insert into an empty array goes ahead only if the page holding the variable has an
        // owner that the image knows. Filled arrays skip this test.
        if (variables->owner < 0) return InstructionError(vm, "A_INSERT", "配列構造体の取得に失敗１");
        if (!vm.Image().GetOwner(variables->owner))
            return InstructionError(vm, "A_INSERT", "配列構造体の取得に失敗２");
        // One dimension of one element, the value itself: no element page is made.
        if (!array->allocated) {
            array->dimensionLevel = 0;
            array->Details().rank = 1;
            array->allocated = true;
        }
        array->Resize(4);
        array->Slots()[0] = value;
        return true;
    }
    // The new element goes before an existing one, never behind the last: with three elements,
    // position 9 becomes 2 and the old last element moves to 3. A negative position inserts at the
    // front.
    position = std::clamp(position, 0, count - 1);
    array->Resize(static_cast<uint32_t>(count + 1) * 4);
    int32_t* slots = array->Slots();
    // The ranges overlap, hence memmove. With three elements and position 1, two slots move from 1
    // and 2 to 2 and 3, which needs the page grown first.
    std::memmove(slots + position + 1, slots + position, sizeof(int32_t) * (count - position));
    // The cell is stored as it is: for a string or structure that is the number of its page, with
    // no copy made.
    slots[position] = value;
    return true;
}

bool Op_A_REVERSE(CInstructionContext vm) {
    int32_t index, page, number;
    if (!vm.Pop(index, page)) return false;
    CMemoryFrame* array = LookedUpArray(vm, "A_REVERSE", page, index, number);
    if (!array) return false;
    // Slots change places and no element is copied or rebuilt. With several dimensions the
    // sub-arrays swap order while each keeps its own. An unallocated array is left alone and
    // succeeds.
    if (array->allocated) std::reverse(array->Slots(), array->Slots() + array->SlotCount());
    return true;
}
