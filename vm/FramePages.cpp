// Pages filled from variable lists: the global page, local pages, structure instances, arguments.
#include "MemoryFrameManager.h"

#include "ProgramImage.h"
#include "TypeCodes.h"

#include <algorithm>
#include <bit>

namespace {

template <class Variables> bool AllSlotCodes(const Variables& variables) {
    return std::all_of(variables.begin(), variables.end(),
                       [](auto& v) { return vmtype::IsSlotCode(v.type); });
}

// Records the codes and presets every slot: values 0, page numbers -1 (no page yet), so
// that a page whose filling fails half way can still be released. A page that borrows its
// slots has them already.
template <class Variables> void PresetSlots(CMemoryFrame& page, const Variables& variables) {
    const size_t count = variables.size();
    page.ClearTypes();
    if (!page.BorrowsSlots()) page.Resize(static_cast<uint32_t>(count * 4));
    int32_t* const slots = page.Slots();
    bool counted = false;
    for (size_t index = 0; index < count; ++index) {
        const int32_t code = variables[index].type;
        const bool value = vmtype::IsValueCode(code);
        page.AddType(code);
        slots[index] = value ? 0 : -1;
        counted |= !value;
    }
    page.countedSlots = counted;
}

// Whether MakeSlotPages has anything to make on a local page: a string or array variable.
template <class Variables> bool HasLocalSlotPages(const Variables& variables) {
    return std::any_of(variables.begin(), variables.end(),
                       [](auto& v) { return v.type == VMT_STRING || vmtype::IsArrayCode(v.type); });
}

} // namespace

// Gives each string, structure and array slot its own new page, in variable order.
// Structure slots of local pages stay -1; elsewhere they get a new structure at
// `depth`, whose own members are made one level deeper.
template <class Variables>
bool CMemoryFrameManager::MakeSlotPages(int32_t number, const Variables& variables, bool localPage,
                                        bool runConstructors, int32_t depth) {
    for (size_t index = 0; index < variables.size(); ++index) {
        const auto& variable = variables[index];
        int32_t made = -1;
        bool ok;
        if (variable.type == VMT_STRING) {
            made = AddPage(PAGE_KIND_STRING);
            ok = made >= 0;
        } else if (variable.type == VMT_STRUCT && !localPage) {
            ok = CreateStructAt(variable.structNumber, made, runConstructors, depth);
        } else if (vmtype::IsArrayCode(variable.type)) {
            ok = CreateArrayPage(variable.type, variable.structNumber, made);
        } else {
            continue;
        }
        if (made >= 0) SetSlot(number, static_cast<int32_t>(index), made);
        if (!ok) return false;
    }
    return true;
}

bool CMemoryFrameManager::CreateGlobalPage() {
    globalPage_ = AddPage(PAGE_KIND_GLOBAL);
    return globalPage_ >= 0;
}

bool CMemoryFrameManager::InitGlobals(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page || !AllSlotCodes(image_.Globals())) return false;
    page->owner = image_.GlobalsOwner();
    PresetSlots(*page, image_.Globals());
    return MakeSlotPages(number, image_.Globals(), false, true, 0);
}

bool CMemoryFrameManager::ApplyGlobalInitialValues(int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    for (const SInitialValue& initial : image_.InitialValues()) {
        int32_t index = initial.globalNumber;
        if (!page->HasSlot(index) || index >= static_cast<int32_t>(page->types.size())) return false;
        // A record must fit its variable: a value may not overwrite a page the global owns.
        int32_t code = page->types[index];
        if (initial.type != code && !(vmtype::IsValueCode(initial.type) && vmtype::IsValueCode(code)))
            return false;
        int32_t* slots = page->Slots();
        switch (initial.type) {
        case VMT_INT:
        case VMT_FUNCTION:
        case VMT_BOOL:
        case VMT_LI:
            slots[index] = initial.intValue;
            break;
        case VMT_FLOAT:
            slots[index] = std::bit_cast<int32_t>(initial.floatValue);
            break;
        case VMT_STRING: {
            CMemoryFrame* text = GetPage(slots[index]);
            if (!text) return false;
            text->SetText(initial.stringValue);
            break;
        }
        case VMT_REF_INT:
        case VMT_REF_FLOAT:
        case VMT_REF_BOOL:
        case VMT_REF_LI:
            // A reference to another global: this page and that variable's slot.
            if (!page->HasSlot(index + 1)) return false;
            slots[index] = number;
            slots[index + 1] = initial.intValue;
            ++page->refCount;
            break;
        case VMT_REF_STRING:
        case VMT_REF_STRUCT:
        case VMT_REF_ARRAY_INT:
        case VMT_REF_ARRAY_FLOAT:
        case VMT_REF_ARRAY_STRING:
        case VMT_REF_ARRAY_STRUCT:
        case VMT_REF_ARRAY_FUNCTION:
        case VMT_REF_ARRAY_BOOL:
        case VMT_REF_ARRAY_LI:
            if (!page->HasSlot(initial.intValue)) return false;
            slots[index] = slots[initial.intValue];
            if (slots[index] != -1) AddRefPage(slots[index]);
            break;
        default:
            return false;
        }
    }
    return true;
}

CMemoryFrame* CMemoryFrameManager::CreateLocalPage(const SFunction& function, int32_t& number, int32_t* cells) {
    const bool valuesOnly = function.valuesOnly;
    if (!valuesOnly && !AllSlotCodes(function.variables)) return nullptr;
    const size_t count = function.variableCodes.size();
    int32_t made = -1;
    CMemoryFrame* page = nullptr;
    if (cells) {
        page = CreateArenaLocalPage(function.number, function.variableCodes.data(), static_cast<int32_t>(count), cells,
                                made);
        if (!page) return nullptr;
    } else {
        made = AddPage(PAGE_KIND_LOCAL);
        if (made < 0) return nullptr;
        page = GetPage(made);
        page->owner = function.number;
        page->Resize(static_cast<uint32_t>(count * 4));
    }
    if (valuesOnly) {
        // Most calls: what PresetSlots gives values, without its walk; the codes are the image's.
        page->BorrowTypes(function.variableCodes.data(), function.variableCodes.size());
        std::fill_n(page->Slots(), count, 0);
        number = made;
        return page;
    }
    PresetSlots(*page, function.variables);
    if (page->countedSlots && HasLocalSlotPages(function.variables) &&
        !MakeSlotPages(made, function.variables, true, false, 0)) {
        ReleasePage(made);
        return nullptr;
    }
    number = made;
    return page;
}

bool CMemoryFrameManager::StoreArguments(std::span<const int32_t> cells, int32_t number) {
    CMemoryFrame* page = GetPage(number);
    if (!page) return false;
    int32_t count = static_cast<int32_t>(cells.size());
    for (int32_t index = 0; index < count; ++index) {
        int32_t cell = cells[count - 1 - index];
        if (index >= static_cast<int32_t>(page->types.size()) || !page->HasSlot(index)) return false;
        int32_t code = page->types[index];
        int32_t& slot = page->Slots()[index];
        if (vmtype::IsValueCode(code)) {
            // The common argument, tested first: the value is simply stored.
        } else if (code == VMT_STRING || vmtype::IsArrayCode(code)) {
            // The argument's page replaces the one the frame made for the slot.
            CMemoryFrame* passed = GetPage(cell);
            if (code == VMT_STRING && !passed) return false;
            if (slot != -1 && !ReleasePage(slot)) return false;
            if (passed && code == VMT_STRING) passed->temporary = false;
        } else if (vmtype::IsRefCode(code)) {
            if (GetPage(cell)) AddRefPage(cell);
        } else if (code != VMT_STRUCT) {
            return false;
        }
        slot = cell;
    }
    return true;
}

bool CMemoryFrameManager::CreateStruct(int32_t structNumber, int32_t& number, bool runConstructors) {
    return CreateStructAt(structNumber, number, runConstructors, 0);
}

bool CMemoryFrameManager::CreateStructAt(int32_t structNumber, int32_t& number, bool runConstructors,
                                         int32_t depth) {
    const SStructure* record = image_.GetStructure(structNumber);
    // Deeper nesting than there are structures means one contains itself by value.
    if (!record || depth >= static_cast<int32_t>(image_.Structures().size()) ||
        !AllSlotCodes(record->members))
        return false;
    int32_t made = AddPage(PAGE_KIND_STRUCT);
    if (made < 0) return false;
    number = made;
    CMemoryFrame* page = GetPage(made);
    page->Details().constructor = record->constructor;
    page->Details().destructor = record->destructor;
    page->owner = image_.FirstStructureOwner() + structNumber;
    PresetSlots(*page, record->members);
    if (!MakeSlotPages(made, record->members, false, runConstructors, depth + 1)) return false;
    return !runConstructors || record->constructor == -1 ||
           nestedCaller_.CallNested(record->constructor, made);
}
