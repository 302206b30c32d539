// Structure copies and assignment, the counts of reference members, and page swaps.
#include "MemoryFrameManager.h"

#include "ProgramImage.h"
#include "TypeCodes.h"

#include <algorithm>
#include <utility>

// Owner numbers are not reserved for structures, so the owner's kind is checked before its
// structure record is used. Null means that the page has no member list to copy by.
const SStructure* CMemoryFrameManager::GetStructRecord(const CMemoryFrame& page) const {
    const SOwner* owner = image_.GetOwner(page.owner);
    return owner && owner->kind == SOwner::Structure ? owner->structure : nullptr;
}

// The order matters: the page must exist before it can be filled, and its references can be
// counted only once the copied numbers are in its slots. Members that are structures themselves
// are counted inside CopyStructFrom.
bool CMemoryFrameManager::CloneStruct(int32_t structNumber, int32_t source, int32_t& number) {
    return GetPage(source) && CreateStruct(structNumber, number, false) && CopyStructFrom(number, source) &&
           AddRefReferences(number);
}

bool CMemoryFrameManager::AssignStruct(int32_t destination, int32_t source) {
    const CMemoryFrame* to = GetPage(destination);
    const CMemoryFrame* from = GetPage(source);
    // Refused before anything is released when the types differ (see CopyStructFrom).
    if (!to || !from || to->owner != from->owner) return false;
    // Dropping the references first would lose them when a structure is assigned to itself.
    if (destination == source) return true;
    // If a reference member held page 5 and the source holds page 8, the count of 5 is dropped, 8
    // is copied, and then 8 is counted. Counting before the copy would count the wrong pages.
    return ReleaseReferences(destination) && CopyStructFrom(destination, source) &&
           AddRefReferences(destination);
}

// Copies member by member and leaves the reference counts of this level to the caller, which
// releases the old references before and adds the new ones after.
bool CMemoryFrameManager::CopyStructFrom(int32_t destination, int32_t source) {
    CMemoryFrame* to = GetPage(destination);
    CMemoryFrame* from = GetPage(source);
    // Only a structure of the same type: the source's member codes would otherwise put
    // values into the destination's counted slots.
    if (!to || !from || to->owner != from->owner) return false;
    const SStructure* record = GetStructRecord(*from);
    if (!record) return false;
    // The smaller of the two counts keeps the loop inside both the source's slots and the member
    // list.
    int32_t count = std::min(from->SlotCount(), static_cast<int32_t>(record->members.size()));
    for (int32_t index = 0; index < count; ++index) {
        int32_t code = record->members[index].type;
        if (!to->HasSlot(index)) return false;
        int32_t sourceValue = from->Slots()[index];
        int32_t destinationValue = to->Slots()[index];
        bool copied;
        if (vmtype::IsValueCode(code) || vmtype::IsRefCode(code)) {
            // A reference is copied as a bare number here. It becomes a counted one only when the
            // caller runs AddRefReferences.
            to->Slots()[index] = sourceValue;
            copied = true;
        } else if (code == VMT_STRING) {
            CMemoryFrame* text = GetPage(destinationValue);
            CMemoryFrame* sourceText = GetPage(sourceValue);
            // The text goes into the page the destination already owns, so the two structures
            // never share a string page.
            if (text && sourceText) text->CopyText(*sourceText);
            copied = text && sourceText;
        } else if (code == VMT_STRUCT) {
            // The member keeps its own page; its old references go before the copy's are counted.
            copied = GetPage(destinationValue) && GetPage(sourceValue) &&
                     ReleaseReferences(destinationValue) && CopyStructFrom(destinationValue, sourceValue) &&
                     AddRefReferences(destinationValue);
        } else if (vmtype::IsArrayCode(code)) {
            CMemoryFrame* array = GetPage(destinationValue);
            CMemoryFrame* sourceArray = GetPage(sourceValue);
            // The old elements go first. A source that is not allocated then leaves the
            // destination array unallocated too, and that counts as a successful copy.
            copied = array && sourceArray && FreeArrayPage(destinationValue) &&
                     (!sourceArray->allocated || ReplicateArray(destinationValue, sourceValue));
        } else {
            // A member code of no known group fails the copy instead of being passed over.
            copied = false;
        }
        if (!copied) return false;
    }
    return true;
}

bool CMemoryFrameManager::AddRefReferences(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    // The walk ends at the first index without a slot. Only references whose page exists are
    // counted; the others keep their number but add nothing.
    for (int32_t index = 0; index < static_cast<int32_t>(page->types.size()) && page->HasSlot(index); ++index)
        if (vmtype::IsRefCode(page->types[index]) && GetPage(page->Slots()[index]))
            AddRefPage(page->Slots()[index]);
    return true;
}

bool CMemoryFrameManager::ReleaseReferences(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    // The walk runs from the last member to the first, starting within both the type list and the
    // slots.
    for (int32_t index = std::min(static_cast<int32_t>(page->types.size()), page->SlotCount()) - 1;
         index >= 0; --index) {
        // A released page's destructor may have swapped this page's values meanwhile.
        if (!page->HasSlot(index)) continue;
        int32_t held = page->Slots()[index];
        if (!vmtype::IsRefCode(page->types[index]) || held == -1) continue;
        // The slot is emptied before the count drops, because DecRefPage may run a destructor.
        // Code running there finds -1 instead of a reference that has already been given up.
        page->Slots()[index] = -1;
        DecRefPage(held);
    }
    return true;
}

bool CMemoryFrameManager::SwapValues(int32_t a, int32_t b) {
    CMemoryFrame* first = GetPage(a);
    CMemoryFrame* second = GetPage(b);
    if (!first || !second) return false;
    // Only the contents move; each page keeps its number, so the variables that name the pages
    // need no change.
    first->SwapValues(*second);
    return true;
}

bool CMemoryFrameManager::SwapStructs(int32_t a, int32_t b) {
    // SwapValues fails when either page is missing, which is why the lookups below can be
    // dereferenced without a test.
    if (!SwapValues(a, b)) return false;
    CMemoryFrame& first = *GetPage(a);
    CMemoryFrame& second = *GetPage(b);
    std::swap(first.Details().constructor, second.Details().constructor);
    std::swap(first.Details().destructor, second.Details().destructor);
    // The flag travels with the values and their destructor. If it stayed behind, a structure
    // already destructed could be destructed again, and a live one could be skipped.
    std::swap(first.destructorRun, second.destructorRun);
    return true;
}

bool CMemoryFrameManager::SwapArrays(int32_t a, int32_t b) {
    if (!SwapValues(a, b)) return false;
    CMemoryFrame& first = *GetPage(a);
    CMemoryFrame& second = *GetPage(b);
    // The array's description has to follow its elements. After a swap of an allocated and an
    // unallocated array, the allocated flag, level, code, element structure and rank must all
    // describe the contents now in each page.
    std::swap(first.dimensionLevel, second.dimensionLevel);
    std::swap(first.Details().arrayCode, second.Details().arrayCode);
    std::swap(first.Details().elementStruct, second.Details().elementStruct);
    std::swap(first.Details().rank, second.Details().rank);
    std::swap(first.allocated, second.allocated);
    return true;
}
