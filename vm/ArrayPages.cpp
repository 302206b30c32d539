// Array pages: allocation by dimensions, resizing, copies, fills, appends and teardown.
#include "MemoryFrameManager.h"

#include "TypeCodes.h"

#include <algorithm>

namespace {

// The largest element count whose byte size fits a page's 32-bit size.
constexpr int64_t kMaxElements = INT32_MAX / 4;

int32_t ElementCode(const CMemoryFrame& array) {
    return vmtype::ElementOf(array.Details().arrayCode);
}

// Elements of strings and structures are pages of their own, owned by the array.
bool HoldsPages(const CMemoryFrame& array) {
    int32_t code = ElementCode(array);
    return array.dimensionLevel > 0 || code == VMT_STRING || code == VMT_STRUCT;
}

} // namespace

bool CMemoryFrameManager::CreateArrayPage(int32_t arrayCode, int32_t elementStruct, int32_t& number) {
    int32_t made = AddPage(PAGE_KIND_ARRAY);
    if (made < 0) return false;
    CMemoryFrame* page = GetPage(made);
    page->Details().arrayCode = arrayCode;
    page->Details().elementStruct = elementStruct;
    number = made;
    return true;
}

// Element `index` of a last-dimension page becomes a new empty string, a new structure,
// or 0 by the element code.
bool CMemoryFrameManager::MakeElement(int32_t array, int32_t index, bool runConstructors) {
    CMemoryFrame* page = GetPage(array);
    int32_t code = ElementCode(*page);
    int32_t made = 0;
    bool ok = true;
    if (code == VMT_STRING) {
        made = AddPage(PAGE_KIND_STRING);
        ok = made >= 0;
    } else if (code == VMT_STRUCT) {
        made = -1;
        ok = CreateStruct(page->Details().elementStruct, made, runConstructors);
    }
    return SetSlot(array, index, made) && ok;
}

// Grows a last-dimension page to `count` elements, made in element order. The new
// slots hold -1 until made, so that a failure leaves a page that frees cleanly; value
// elements are 0 at once.
bool CMemoryFrameManager::GrowElements(int32_t array, int32_t count, bool runConstructors) {
    CMemoryFrame* page = GetPage(array);
    int32_t first = page->SlotCount();
    if (count > kMaxElements) return false;
    page->Resize(static_cast<uint32_t>(count) * 4);
    const bool values = !HoldsPages(*page);
    std::fill(page->Slots() + first, page->Slots() + count, values ? 0 : -1);
    if (values) return true;
    for (int32_t index = first; index < count; ++index)
        if (!MakeElement(array, index, runConstructors)) return false;
    return true;
}

// Releases the element pages from the last down to `first`, each slot set to -1.
bool CMemoryFrameManager::ReleaseElements(int32_t array, int32_t first) {
    CMemoryFrame* page = GetPage(array);
    for (int32_t index = page->SlotCount() - 1; index >= first; --index) {
        if (!page->HasSlot(index)) continue; // a destructor shrank the array meanwhile
        int32_t held = page->Slots()[index];
        if (held == -1) continue;
        page->Slots()[index] = -1;
        if (!ReleasePage(held)) return false;
    }
    return true;
}

bool CMemoryFrameManager::AllocArray(int32_t number, std::span<const int32_t> dims, bool runConstructors) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY || page->allocated) return false;
    int32_t rank = static_cast<int32_t>(dims.size());
    if (rank > kMaxArrayRank) return false;
    page->dimensionLevel = rank - 1;
    page->Resize(0);
    if (rank == 0 || dims[rank - 1] <= 0) return true;
    int32_t count = dims[rank - 1];
    if (count > kMaxElements) return false;
    page->Details().rank = rank;
    // Marked before the elements exist: a failure half way leaves an array that frees
    // whatever was made.
    page->allocated = true;
    if (rank == 1) return GrowElements(number, count, runConstructors);
    page->Resize(static_cast<uint32_t>(count) * 4);
    std::fill(page->Slots(), page->Slots() + count, -1);
    for (int32_t index = 0; index < count; ++index) {
        int32_t sub = -1;
        if (!CreateArrayPage(page->Details().arrayCode, page->Details().elementStruct, sub)) return false;
        SetSlot(number, index, sub);
        if (!AllocArray(sub, dims.first(rank - 1), runConstructors)) return false;
    }
    return true;
}

bool CMemoryFrameManager::AllocOne(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY || page->allocated) return false;
    page->Resize(0);
    page->dimensionLevel = 0;
    page->Details().rank = 1;
    page->allocated = true;
    return GrowElements(number, 1, true);
}

bool CMemoryFrameManager::FreeArrayPage(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY) return false;
    if (!page->allocated) return true;
    if (HoldsPages(*page) && !ReleaseElements(number, 0)) return false;
    page->Resize(0);
    page->allocated = false;
    return true;
}

bool CMemoryFrameManager::ReallocArray(int32_t number, int32_t count) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY) return false;
    int32_t current = page->SlotCount();
    if (count == current) return true;
    // One dimension only, and never down to nothing: freeing is the caller's business.
    if (!page->allocated || page->dimensionLevel != 0 || count < 1) return false;
    if (count > current) return GrowElements(number, count, true);
    if (HoldsPages(*page) && !ReleaseElements(number, count)) return false;
    page->Resize(static_cast<uint32_t>(count) * 4);
    return true;
}

bool CMemoryFrameManager::GetDims(int32_t number, int32_t (&dims)[kMaxArrayRank]) const {
    const CMemoryFrame* page = GetPage(number);
    int32_t above = kMaxArrayRank; // each step must go one dimension down
    while (true) {
        if (!page || page->dimensionLevel < 0 || page->dimensionLevel >= above) return false;
        int32_t level = page->dimensionLevel;
        dims[level] = page->SlotCount();
        if (level == 0) return true;
        if (page->SlotCount() < 1) return false;
        above = level;
        page = GetPage(page->Slots()[0]);
    }
}

bool CMemoryFrameManager::GetDimCount(int32_t number, int32_t dimension, int32_t& count) const {
    const CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    if (!page->allocated || page->dimensionLevel == 0) {
        count = page->GetArrayCount();
        return true;
    }
    int32_t dims[kMaxArrayRank];
    if (dimension < 1 || dimension > page->Details().rank ||
        page->Details().rank - 1 != page->dimensionLevel || !GetDims(number, dims))
        return false;
    count = dims[page->Details().rank - dimension];
    return true;
}

bool CMemoryFrameManager::CopyArrayFrom(int32_t destination, int32_t source) {
    CMemoryFrame* to = GetPage(destination);
    CMemoryFrame* from = GetPage(source);
    if (!to || !from || to->dimensionLevel != from->dimensionLevel || to->SlotCount() != from->SlotCount())
        return false;
    int32_t code = ElementCode(*from);
    // Elements that are pages of their own take only elements of the same code: values
    // written over them would lose the pages they hold.
    if (from->dimensionLevel <= 0 && code != ElementCode(*to) &&
        !(vmtype::IsValueCode(code) && vmtype::IsValueCode(ElementCode(*to))))
        return false;
    if (from->dimensionLevel <= 0 && code != VMT_STRING && code != VMT_STRUCT) {
        // Plain values, function values among them, copy as they are.
        if (vmtype::IsValueCode(code)) std::copy_n(from->Slots(), from->SlotCount(), to->Slots());
        return true;
    }
    for (int32_t index = 0; index < from->SlotCount(); ++index) {
        // Released references run destructors, which may resize either array meanwhile.
        if (!to->HasSlot(index)) return false;
        int32_t element = to->Slots()[index];
        int32_t sourceElement = from->Slots()[index];
        bool copied = from->dimensionLevel > 0 ? CopyArrayFrom(element, sourceElement)
                                               : AssignElement(destination, index, sourceElement);
        if (!copied) return false;
    }
    return true;
}

// An unallocated destination takes the source's shape, without constructors, and its elements.
bool CMemoryFrameManager::ReplicateArray(int32_t destination, int32_t source) {
    CMemoryFrame* to = GetPage(destination);
    const CMemoryFrame* from = GetPage(source);
    int32_t dims[kMaxArrayRank] = {};
    if (!to || !from || from->Details().rank < 1 || from->Details().rank > kMaxArrayRank ||
        !GetDims(source, dims))
        return false;
    to->Details().arrayCode = from->Details().arrayCode;
    to->Details().elementStruct = from->Details().elementStruct;
    return AllocArray(destination, std::span<const int32_t>(dims, from->Details().rank), false) &&
           CopyArrayFrom(destination, source);
}

bool CMemoryFrameManager::CloneArray(int32_t source, int32_t& number) {
    const CMemoryFrame* from = GetPage(source);
    if (!from || from->kind != PAGE_KIND_ARRAY ||
        !CreateArrayPage(from->Details().arrayCode, from->Details().elementStruct, number))
        return false;
    CMemoryFrame* copy = GetPage(number);
    copy->Details().rank = from->Details().rank;
    copy->dimensionLevel = from->dimensionLevel;
    return !from->allocated || ReplicateArray(number, source);
}

// Element `index` of a last-dimension page takes `value`: the value itself, the text of
// string page `value`, or an assignment from structure page `value`.
bool CMemoryFrameManager::AssignElement(int32_t array, int32_t index, int32_t value) {
    CMemoryFrame* page = GetPage(array);
    int32_t code = ElementCode(*page);
    if (!page->HasSlot(index)) return false;
    int32_t element = page->Slots()[index];
    if (vmtype::IsValueCode(code)) {
        page->Slots()[index] = value;
        return true;
    }
    if (code == VMT_STRING) {
        CMemoryFrame* text = GetPage(element);
        CMemoryFrame* sourceText = GetPage(value);
        if (!text || !sourceText) return false;
        text->CopyText(*sourceText);
        return true;
    }
    return code == VMT_STRUCT && AssignStruct(element, value);
}

bool CMemoryFrameManager::CopyArrayRange(int32_t destination, int32_t destinationStart, int32_t source,
                                         int32_t sourceStart, int32_t& count) {
    CMemoryFrame* to = GetPage(destination);
    CMemoryFrame* from = GetPage(source);
    if (!to || !from || to->kind != PAGE_KIND_ARRAY || from->kind != PAGE_KIND_ARRAY) return false;
    int64_t length = count, to0 = destinationStart, from0 = sourceStart;
    if (from0 < 0) {
        length += from0;
        to0 -= from0;
        from0 = 0;
    }
    if (to0 < 0) {
        length += to0;
        from0 -= to0;
        to0 = 0;
    }
    length = std::min({length, from->SlotCount() - from0, to->SlotCount() - to0});
    count = static_cast<int32_t>(std::max<int64_t>(length, 0));
    if (count == 0) return true;
    // Upper dimensions hold the pages of sub-arrays, not elements.
    if (to->dimensionLevel != 0 || from->dimensionLevel != 0) return false;
    bool backwards = destination == source && from0 < to0 && to0 < from0 + count;
    for (int32_t step = 0; step < count; ++step) {
        int32_t offset = backwards ? count - 1 - step : step;
        int32_t value;
        if (!GetSlot(source, static_cast<int32_t>(from0 + offset), value) ||
            !AssignElement(destination, static_cast<int32_t>(to0 + offset), value))
            return false;
    }
    return true;
}

bool CMemoryFrameManager::FillArray(int32_t number, int32_t start, int32_t& count, int32_t value) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY) return false;
    int64_t length = count, first = start;
    if (first < 0) {
        length += first;
        first = 0;
    }
    length = std::min<int64_t>(length, page->SlotCount() - first);
    count = static_cast<int32_t>(std::max<int64_t>(length, 0));
    if (count == 0) return true;
    if (page->dimensionLevel != 0) return false;
    for (int32_t offset = 0; offset < count; ++offset)
        if (!AssignElement(number, static_cast<int32_t>(first + offset), value)) return false;
    return true;
}

// One more element at the end, made as the array's elements are made.
bool CMemoryFrameManager::AppendElement(int32_t array) {
    CMemoryFrame* page = GetPage(array);
    return page->allocated ? ReallocArray(array, page->SlotCount() + 1) : AllocOne(array);
}

bool CMemoryFrameManager::PushBackStruct(int32_t array, int32_t structPage) {
    CMemoryFrame* page = GetPage(array);
    if (!page || page->kind != PAGE_KIND_ARRAY || ElementCode(*page) != VMT_STRUCT || !AppendElement(array))
        return false;
    return AssignElement(array, page->SlotCount() - 1, structPage);
}

bool CMemoryFrameManager::PushBackString(int32_t array, int32_t stringPage) {
    CMemoryFrame* page = GetPage(array);
    if (!page || page->kind != PAGE_KIND_ARRAY || ElementCode(*page) != VMT_STRING || !GetPage(stringPage) ||
        !AppendElement(array))
        return false;
    return AssignElement(array, page->SlotCount() - 1, stringPage);
}

bool CMemoryFrameManager::ReleaseElement(int32_t array, int32_t index) {
    CMemoryFrame* page = GetPage(array);
    if (!page || page->kind != PAGE_KIND_ARRAY) return false;
    int32_t code = ElementCode(*page);
    if (code != VMT_STRING && code != VMT_STRUCT) return true;
    if (!page->HasSlot(index)) return false;
    int32_t held = page->Slots()[index];
    page->Slots()[index] = -1;
    return held == -1 || ReleasePage(held);
}

bool CMemoryFrameManager::TeardownArray(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page || page->kind != PAGE_KIND_ARRAY) return false;
    if (!page->allocated) return true;
    bool upper = page->dimensionLevel > 0;
    if (!upper && ElementCode(*page) != VMT_STRUCT) return true;
    for (int32_t index = page->SlotCount() - 1; index >= 0; --index) {
        if (!page->HasSlot(index)) continue; // a destructor shrank the array meanwhile
        int32_t element = page->Slots()[index];
        if (upper) {
            if (!TeardownArray(element)) return false;
        } else if (element != -1 && !(RunDestructor(element) && TeardownSlots(element))) {
            return false;
        }
    }
    return true;
}
