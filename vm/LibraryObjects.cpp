// The string, array and structure objects handed to library functions, and their cache.
#include "LibraryObjects.h"

#include <algorithm>
#include <cstring>

#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "MemoryFrameManager.h"
#include "ProgramImage.h"
#include "TypeCodes.h"

using platform::SystemText;

namespace {

// Values of these types sit in a slot directly as 32 bits; strings, structures and arrays keep a
// page number there instead.
constexpr bool IsWordCode(int32_t code) {
    return code == VMT_INT || code == VMT_FLOAT || code == VMT_FUNCTION || code == VMT_BOOL || code == VMT_LI;
}
// The array codes whose elements are 32-bit words.
constexpr bool IsWordArrayCode(int32_t code) { return vmtype::IsArrayCode(code) && IsWordCode(vmtype::ElementOf(code)); }

// The bool functions return the box's result directly; the pointer getters drop it with a comma
// and return null.
bool ArrayOutOfRange() { return LibraryErrorBox("%s", SystemText("データー範囲外のアクセス【IVMArray】")); }
bool ArrayNotSettable() { return LibraryErrorBox("%s", SystemText("このメンバには設定できない【IVMArray】")); }
bool StructOutOfRange() { return LibraryErrorBox("%s", SystemText("データ範囲外のアクセス【 IVMStruct 】")); }
// For a member index that the type list knows but the page has no slot for; StructOutOfRange
// covers an index outside the type list.
bool StructSlotOutOfRange() { return LibraryErrorBox("%s", SystemText("データー範囲外のアクセス【IVMStruct】")); }

} // namespace

// --- CPageObject ---

CMemoryFrame* CPageObject::Page(uint32_t kind) const {
    // The page is looked up afresh on every use, so no frame pointer is kept between calls. The
    // kind is tested as well as the generation, and a failure of either gives null, which the
    // methods turn into their own quiet failure value.
    CMemoryFrame* page = Pages().GetPage(page_);
    return page && page->kind == kind && page->generation == generation_ ? page : nullptr;
}
CMemoryFrameManager& CPageObject::Pages() const { return owner_.Pages(); }
const CProgramImage& CPageObject::Image() const { return owner_.Image(); }

// --- CLibraryObjects ---

template <class Object>
Object* CLibraryObjects::HandOut(int32_t number, uint32_t kind, Object SPageObjects::*member) {
    // The kind test keeps a string number from being handed out as an array or structure. It also
    // comes before the cache is touched, so a bad number neither grows byPage_ nor creates
    // objects.
    CMemoryFrame* page = pages_.GetPage(number);
    if (!page || page->kind != kind) return nullptr;
    const size_t index = static_cast<size_t>(number);
    // Growing the vector moves the unique_ptrs, not the objects they own, so pointers a library
    // already holds stay valid. A request for page 7 on an empty cache makes eight entries, of
    // which only the last gets objects.
    if (index >= byPage_.size()) byPage_.resize(index + 1);
    if (!byPage_[index]) byPage_[index] = std::make_unique<SPageObjects>(*this, number);
    Object& object = (*byPage_[index]).*member;
    // Refreshed on each request, and only for the object asked for. As the object is shared per
    // page number, an older pointer to it starts working again for the page the entry holds now.
    object.generation_ = page->generation;
    return &object;
}

CStringWrapper* CLibraryObjects::String(int32_t page) {
    return HandOut(page, PAGE_KIND_STRING, &SPageObjects::string);
}
CVMArrayWrapper* CLibraryObjects::Array(int32_t page) { return HandOut(page, PAGE_KIND_ARRAY, &SPageObjects::array); }
CVMStructWrapper* CLibraryObjects::Struct(int32_t page) {
    return HandOut(page, PAGE_KIND_STRUCT, &SPageObjects::structure);
}

// --- CStringWrapper ---

const char* CStringWrapper::Get() {
    CMemoryFrame* page = Page(PAGE_KIND_STRING);
    return page ? page->Text() : nullptr;
}

void CStringWrapper::Set(const char* text) {
    CMemoryFrame* page = Page(PAGE_KIND_STRING);
    // A null text is ignored and the old text stays; since Set returns nothing, the caller isn't
    // told.
    if (!page || !text) return;
    if (page->temporary) {
        LibraryErrorBox("%s", SystemText("ＨＬＬからIString::Set()が呼ばれましたが、stringの実体は一時オブジェクトです"));
        return;
    }
    page->SetText(text);
}

// --- CVMArrayWrapper ---

int32_t CVMArrayWrapper::GetElementType() {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    return page ? page->GetElementType() : -1;
}

const char* CVMArrayWrapper::GetStructName() {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    // Only arrays of structures have an element structure to name; for other arrays the answer is
    // null, as it is for a page that is gone.
    if (!page || page->Details().arrayCode != VMT_ARRAY_STRUCT) return nullptr;
    const SStructure* structure = Image().GetStructure(page->Details().elementStruct);
    return structure ? structure->name.c_str() : nullptr;
}

int32_t CVMArrayWrapper::GetNumof() {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    return page ? page->GetArrayCount() : 0;
}

int32_t CVMArrayWrapper::GetRank() {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    return page ? page->Details().rank : -1;
}

void* CVMArrayWrapper::GetValue(int32_t index) {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return nullptr;
    const int32_t count = page->GetArrayCount();
    if (count == 0) return ArrayOutOfRange(), nullptr;
    // As unsigned, a negative index becomes huge (-1 is 4294967295), so one comparison rejects
    // both ends.
    const bool inRange = static_cast<uint32_t>(index) < static_cast<uint32_t>(count);
    // Above level 0 the slots hold the page numbers of the next dimension's arrays. For an array
    // of 3 by 4 ints, GetValue(1) gives an array object, and GetValue(2) on that gives the address
    // of the int.
    if (page->dimensionLevel > 0) {
        if (!inRange) return ArrayOutOfRange(), nullptr;
        return static_cast<IVMArray2*>(owner_.Array(page->Slots()[index]));
    }
    const int32_t element = vmtype::ElementOf(page->Details().arrayCode);
    // The address of a word is that of the slot itself, so writing through it changes the array. A
    // bad index gives null here without the message that the other element types show.
    if (IsWordCode(element)) return inRange ? page->Slots() + index : nullptr;
    if (element != VMT_STRING && element != VMT_STRUCT) return nullptr;
    if (!inRange) return ArrayOutOfRange(), nullptr;
    const int32_t slot = page->Slots()[index];
    // The cast to the interface must happen before the pointer becomes void*, because the library
    // casts it back to IString* and a void* no longer knows the wrapper's other base.
    if (element == VMT_STRING) return static_cast<IString*>(owner_.String(slot));
    return static_cast<IVMStruct3*>(owner_.Struct(slot));
}

bool CVMArrayWrapper::SetValue(int32_t index, const void* value) {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return false;
    const int32_t count = page->GetArrayCount();
    if (count == 0) return ArrayOutOfRange();
    const int32_t element = vmtype::ElementOf(page->Details().arrayCode);
    // Replacing a page number in these slots would swap the page itself, so structures and inner
    // arrays are changed only through the objects that GetValue returns. This is tested before the
    // index.
    if (element == VMT_STRUCT || page->dimensionLevel > 0) return ArrayNotSettable();
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count) || !value) return false;
    if (element == VMT_STRING) {
        // The slot keeps its page number and only the text of that string page changes. This path
        // doesn't go through CStringWrapper::Set, so its test for temporary pages doesn't apply.
        CMemoryFrame* text = Pages().GetPage(page->Slots()[index]);
        return text && text->kind == PAGE_KIND_STRING && text->SetText(static_cast<const char*>(value));
    }
    // Exactly four bytes are read whatever the word type, so a bool must also be passed as a full
    // 32-bit value.
    std::memcpy(page->Slots() + index, value, 4);
    return true;
}

bool CVMArrayWrapper::Alloc(const int32_t* dims, int32_t count) {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return false;
    // The old contents go before dims is looked at, so a false return further down can leave the
    // array unallocated. With count zero or less, freeing is the whole job.
    if (page->allocated && !Pages().FreeArrayPage(page_)) return false;
    if (count <= 0) return true;
    // Besides refusing a null list, this keeps the copy below within the fixed buffer.
    if (!dims || count > CMemoryFrameManager::kMaxArrayRank) return false;
    // The caller names the outermost dimension first; the page table the innermost.
    int32_t reversed[CMemoryFrameManager::kMaxArrayRank];
    // Dimensions {3, 4} from the caller become {4, 3} for AllocArray.
    std::reverse_copy(dims, dims + count, reversed);
    return Pages().AllocArray(page_, std::span<const int32_t>(reversed, static_cast<size_t>(count)), true);
}

bool CVMArrayWrapper::Realloc(const int32_t* dims, int32_t count) {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page || count <= 0 || !dims) return false;
    // An allocated array takes its new size from this last entry alone; the whole list counts only
    // when Realloc passes it on to Alloc. A size of zero or less frees an allocated array and
    // leaves an unallocated one as it is, with success.
    const int32_t size = dims[count - 1];
    if (!page->allocated) return size >= 1 ? Alloc(dims, count) : true;
    if (size <= 0) return Free();
    return Pages().ReallocArray(page_, size);
}

bool CVMArrayWrapper::Free() {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return false;
    // Freeing an array that isn't allocated counts as success, so a library may call this twice.
    return page->allocated ? Pages().FreeArrayPage(page_) : true;
}

// --- CVMStructWrapper ---

const char* CVMStructWrapper::GetName() {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    const SStructure* structure = page ? Pages().GetStructRecord(*page) : nullptr;
    return structure ? structure->name.c_str() : nullptr;
}

int32_t CVMStructWrapper::GetNumof() {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    return page ? page->SlotCount() : 0;
}

int32_t CVMStructWrapper::GetType(int32_t index) {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    if (!page) return -1;
    // The bound is the type list, since that is what is read next. Both failures return -1, but
    // only a bad index on a live page shows the message.
    if (index < 0 || static_cast<size_t>(index) >= page->types.size()) return StructOutOfRange(), -1;
    return page->types[static_cast<size_t>(index)];
}

void* CVMStructWrapper::GetValue(int32_t index) {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    if (!page) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= page->types.size()) return StructOutOfRange(), nullptr;
    const int32_t type = page->types[static_cast<size_t>(index)];
    // Word members give the address of the slot itself, so the library can write the member
    // through it. A missing slot gives a quiet null here, but a message for members that hold a
    // page.
    if (IsWordCode(type)) return page->HasSlot(index) ? page->Slots() + index : nullptr;
    const bool pageMember = type == VMT_STRING || type == VMT_STRUCT || vmtype::IsArrayCode(type);
    if (!pageMember) return nullptr;
    if (!page->HasSlot(index)) return StructSlotOutOfRange(), nullptr;
    const int32_t slot = page->Slots()[index];
    if (type == VMT_STRING) return static_cast<IString*>(owner_.String(slot));
    if (type == VMT_STRUCT) return static_cast<IVMStruct3*>(owner_.Struct(slot));
    return static_cast<IVMArray2*>(owner_.Array(slot));
}

bool CVMStructWrapper::SetValue(int32_t index, const void* value) {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    if (!page) return false;
    if (index < 0 || static_cast<size_t>(index) >= page->types.size()) return StructOutOfRange();
    const int32_t type = page->types[static_cast<size_t>(index)];
    // These members hold page numbers, which must not be overwritten with raw data; their contents
    // are changed through the object GetValue returns.
    if (type == VMT_STRUCT || vmtype::IsArrayCode(type))
        return LibraryErrorBox("%s", SystemText("このメンバには設定できない【IVMStruct】"));
    if (!value || !page->HasSlot(index)) return false;
    if (type == VMT_STRING) {
        CMemoryFrame* text = Pages().GetPage(page->Slots()[index]);
        return text && text->kind == PAGE_KIND_STRING && text->SetText(static_cast<const char*>(value));
    }
    // Types not caught above are written as one 32-bit word, so value must point to at least four
    // readable bytes.
    std::memcpy(page->Slots() + index, value, 4);
    return true;
}

void* CVMStructWrapper::GetValueByName(const char* member) {
    const char* name = GetName();
    const SStructure* structure = name ? Image().GetStructureByName(name) : nullptr;
    if (!structure || !member) return nullptr;
    // The number found goes through GetValue's own range test, so this lookup needs none. A page
    // that is gone has already stopped it, since GetName then gives null.
    return GetValue(CProgramImage::GetMemberNumber(*structure, member));
}

bool CVMStructWrapper::SetValueByName(const char* member, const void* value) {
    const char* name = GetName();
    const SStructure* structure = name ? Image().GetStructureByName(name) : nullptr;
    if (!structure || !member) return false;
    return SetValue(CProgramImage::GetMemberNumber(*structure, member), value);
}

int32_t CVMStructWrapper::GetIndex(const char* member) {
    const char* name = GetName();
    const SStructure* structure = name ? Image().GetStructureByName(name) : nullptr;
    if (!structure || !member) return -1;
    return CProgramImage::GetMemberNumber(*structure, member);
}

bool CVMStructWrapper::Copy(IVMStruct3* source) {
    if (!source) return false;
    const char* name = GetName();
    const char* sourceName = source->GetName();
    // One structure type has one name text, so the pointers tell the types apart.
    if (!name || name != sourceName)
        return LibraryErrorBox(SystemText("IVMStruct3::Copy()\nDest 【 %s 】 <- Src 【 %s 】\n異なる構造体同士のコピーが行われようとしました"),
                               name ? name : "", sourceName ? sourceName : "");
    const SStructure* structure = Image().GetStructureByName(name);
    if (!structure) return false;
    // Copies member by member in declaration order and stops at the first failure, so the members
    // before it keep their new values.
    for (size_t m = 0; m < structure->members.size(); ++m) {
        const int32_t index = static_cast<int32_t>(m);
        const int32_t type = structure->members[m].type;
        void* to = GetValue(index);
        void* from = source->GetValue(index);
        // Both ends must exist before the casts below use them. Array members skip this test
        // because they end in the unsupported type message anyway.
        if (IsWordCode(type) || type == VMT_STRING || type == VMT_STRUCT) {
            if (!to || !from) return false;
        }
        if (IsWordCode(type)) {
            std::memcpy(to, from, 4);
        } else if (type == VMT_STRING) {
            // Copies the text, not the page number, so the two structures never share a string
            // page. Set leaves the old text in place when the source gives null.
            static_cast<IString*>(to)->Set(static_cast<IString*>(from)->Get());
        } else if (type == VMT_STRUCT) {
            // Recurses into the nested structure's own page for the same reason; the name check
            // there compares the nested types.
            if (!static_cast<IVMStruct3*>(to)->Copy(static_cast<IVMStruct3*>(from))) return false;
        } else {
            return LibraryErrorBox("%s", SystemText("IVMStruct3::Copy()\nメンバに未対応の型が現れました"));
        }
    }
    return true;
}
