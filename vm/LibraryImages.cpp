// The "ARY" and "SCT" images of arrays and structures that library functions save and load.
//
// A load first walks the whole image against the target's declared types without
// changing anything, so a mismatched type or a count beyond the data is refused with
// the target as it was; only a fitting image is then read into it.
#include <cstring>
#include <string>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "Encoding.h"
#include "HeapMemory.h"
#include "LibraryErrorBox.h"
#include "LibraryObjects.h"
#include "MemoryFrameManager.h"
#include "ProgramImage.h"
#include "TypeCodes.h"

using platform::SystemText;

namespace {

// Turns arrays and structures of the machine into flat byte images and back. Save runs WriteImage
// into a byte writer and copies the result into a CIMemory for the caller. Load has CImageCheck
// walk the bytes first and then lets ReadImage fill the target. A structure or array inside
// another object is stored as a length and a complete image of its own, so writing, checking and
// reading all recurse. ReadImage repeats none of the type comparisons and relies on the check
// having passed.
constexpr char kArrayTag[4] = {'A', 'R', 'Y', 0};
constexpr char kStructTag[4] = {'S', 'C', 'T', 0};
constexpr int32_t kImageVersion = 0;

// Codes whose value is one 32-bit cell in an image. Booleans count as well: they take 4 bytes
// here, although a library call passes them as uint8.
constexpr bool IsWordCode(int32_t code) {
    return code == VMT_INT || code == VMT_FLOAT || code == VMT_FUNCTION || code == VMT_BOOL || code == VMT_LI;
}
// Array codes an array image holds, and those a structure image holds as members.
constexpr bool IsImageArrayCode(int32_t code) {
    return code == VMT_ARRAY_INT || code == VMT_ARRAY_FLOAT || code == VMT_ARRAY_STRING || code == VMT_ARRAY_STRUCT ||
           code == VMT_ARRAY_FUNCTION || code == VMT_ARRAY_BOOL || code == VMT_ARRAY_LI;
}
// A function array can be saved on its own but is refused as a member of a structure.
constexpr bool IsMemberArrayCode(int32_t code) { return code != VMT_ARRAY_FUNCTION && IsImageArrayCode(code); }

// The terminating zero is stored too and marks where the text ends, so "abc" takes 4 bytes and an
// empty text 1.
bool WriteText(CByteWriter& out, const char* text) {
    return out.AppendBytes(static_cast<int32_t>(std::strlen(text) + 1), text);
}
bool WriteHeader(CByteWriter& out, const char (&tag)[4]) { return out.AppendBytes(4, tag) && out.AppendInt32(kImageVersion); }
// A nested image as its length and its bytes.
template <class Object> bool WriteNested(CByteWriter& out, Object* object) {
    // The nested image gets a writer of its own because its length has to precede its bytes and is
    // known only once it is complete.
    CByteWriter nested;
    if (!object || !object->WriteImage(nested)) return false;
    return out.AppendInt32(nested.Length()) && (nested.Length() == 0 || out.AppendBytes(nested.Length(), nested.Data()));
}
IMemory* ToMemory(const CByteWriter& out) {
    // The object starts with one reference, which passes to the caller. Its destructor is private,
    // so a failed allocation is undone with Release.
    CIMemory* memory = new CIMemory;
    if (!memory->Alloc(out.Length())) {
        memory->Release();
        return nullptr;
    }
    if (out.Length() > 0) std::memcpy(memory->GetBuffer(), out.Data(), static_cast<size_t>(out.Length()));
    return memory;
}

bool ReadHeader(CByteReader& in, const char (&tag)[4]) {
    char stored[4];
    int32_t version;
    return in.ReadBytes(4, stored) && std::memcmp(stored, tag, 4) == 0 && in.ReadInt32(version) &&
           version == kImageVersion;
}
// A nested image's bytes, none for a length below 1.
bool ReadNested(CByteReader& in, std::string& bytes) {
    int32_t length;
    if (!in.ReadInt32(length)) return false;
    // A length of 0 or less gives an empty string and still succeeds here; whoever parses those
    // bytes then fails at the missing header.
    bytes.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    return length <= 0 || in.ReadBytes(length, bytes.data());
}

bool ArrayLoadError() { return LibraryErrorBox("%s", SystemText("CmemoryFrameArray::Load()\nError")); }
bool StructLoadError() { return LibraryErrorBox("%s", SystemText("IVMStruct3::Load()\nError")); }

// The dry walks: whether an image fits a target of the declared shape. They show the
// messages the load would show.
class CImageCheck {
  public:
    explicit CImageCheck(const CProgramImage& image) : image_(image) {}

    // A specific message from the body does not replace the general one: LibraryErrorBox returns
    // false, so ArrayLoadError follows it. A failure inside a nested image therefore shows boxes
    // from the innermost level outwards.
    bool Array(CByteReader& in, int32_t code, const std::string& structName) {
        return ArrayBody(in, code, structName) || ArrayLoadError();
    }
    bool Struct(CByteReader& in, const SStructure& structure) { return StructBody(in, structure) || StructLoadError(); }

  private:
    bool ArrayBody(CByteReader& in, int32_t code, const std::string& structName) {
        int32_t storedCode, count;
        std::string storedName;
        if (!ReadHeader(in, kArrayTag) || !in.ReadInt32(storedCode)) return false;
        if (storedCode != code)
            return LibraryErrorBox("%s", SystemText("IVMArray2::Load()\nオブジェクト型が一致しません"));
        if (!in.ReadString(storedName)) return false;
        if (storedName != structName)
            return LibraryErrorBox("%s", SystemText("IVMArray2::Load()\n構造体名が一致しません"));
        if (!in.ReadInt32(count)) return false;
        const int32_t element = vmtype::ElementOf(code);
        if (!IsImageArrayCode(code))
            return LibraryErrorBox("%s", SystemText("IVMArray2::Load()\n未対応の型が現れました"));
        const SStructure* structure = element == VMT_STRUCT ? image_.GetStructureByName(structName) : nullptr;
        if (element == VMT_STRUCT && !structure) return false;
        // Elements are read and dropped, so a count beyond the data fails at the first missing
        // element. A negative count runs no turn and passes; ReadImage then empties the target.
        for (int32_t i = 0; i < count; ++i) {
            int32_t word;
            std::string text;
            if (IsWordCode(element) && !in.ReadInt32(word)) return false;
            if (element == VMT_STRING && !in.ReadString(text)) return false;
            if (element == VMT_STRUCT && !NestedStruct(in, *structure)) return false;
        }
        return true;
    }
    bool StructBody(CByteReader& in, const SStructure& structure) {
        std::string name;
        int32_t count;
        if (!ReadHeader(in, kStructTag) || !in.ReadString(name)) return false;
        if (name != structure.name)
            return LibraryErrorBox("%s", SystemText("IVMStruct3::Load()\nロード先と元の構造体名が一致しません"));
        if (!in.ReadInt32(count)) return false;
        if (count != static_cast<int32_t>(structure.members.size()))
            return LibraryErrorBox("%s", SystemText("IVMStruct3::Load()\nメンバの個数が一致しません"));
        for (const SVariable& member : structure.members) {
            int32_t stored, word;
            std::string text;
            if (!in.ReadInt32(stored)) return false;
            // A word member may have been stored with the code 0.
            const bool fits = stored == member.type || (stored == VMT_VOID && IsWordCode(member.type));
            // Members of other kinds, such as references, have no stored form and are refused even
            // when the stored code equals the declared one.
            if (!fits || !(IsWordCode(member.type) || member.type == VMT_STRING || member.type == VMT_STRUCT ||
                           IsMemberArrayCode(member.type)))
                return LibraryErrorBox("%s", SystemText("IVMStruct3::Load()\nメンバに未対応の型が現れました"));
            if (IsWordCode(member.type) && !in.ReadInt32(word)) return false;
            if (member.type == VMT_STRING && !in.ReadString(text)) return false;
            if (member.type == VMT_STRUCT) {
                const SStructure* nested = image_.GetStructure(member.structNumber);
                if (!nested || !NestedStruct(in, *nested)) return false;
            }
            if (IsMemberArrayCode(member.type)) {
                const SStructure* element = image_.GetStructure(member.structNumber);
                // Only an array of structures has an element name to compare; the other arrays
                // must have stored an empty one.
                const std::string elementName =
                    member.type == VMT_ARRAY_STRUCT && element ? element->name : std::string();
                std::string bytes;
                CByteReader nested;
                if (!ReadNested(in, bytes) || !nested.Assign(static_cast<int32_t>(bytes.size()), bytes.data()) ||
                    !Array(nested, member.type, elementName))
                    return false;
            }
        }
        return true;
    }
    bool NestedStruct(CByteReader& in, const SStructure& structure) {
        std::string bytes;
        CByteReader nested;
        return ReadNested(in, bytes) && nested.Assign(static_cast<int32_t>(bytes.size()), bytes.data()) &&
               Struct(nested, structure);
    }

    const CProgramImage& image_;
};

} // namespace

// --- arrays ---

bool CVMArrayWrapper::WriteImage(CByteWriter& out) {
    // Layout: tag, version, type code, structure name, count, elements. Three integers with no
    // structure name make 4 + 4 + 4 + 1 + 4 + 12 = 29 bytes.
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return false;
    const int32_t code = page->Details().arrayCode;
    const char* structName = GetStructName();
    const int32_t count = GetNumof();
    if (!WriteHeader(out, kArrayTag) || !out.AppendInt32(code) || !WriteText(out, structName ? structName : "") ||
        !out.AppendInt32(count))
        return false;
    // The image holds one level of elements: an array of several dimensions has none.
    const int32_t element = page->dimensionLevel > 0 ? -1 : vmtype::ElementOf(code);
    // The header is already in the writer here, so a false result leaves it partly filled. Save
    // and WriteNested both discard their writer in that case.
    if (!IsImageArrayCode(code) || !(IsWordCode(element) || element == VMT_STRING || element == VMT_STRUCT))
        return LibraryErrorBox("%s", SystemText("IVMArray2::Save()\n未対応の型が現れました"));
    for (int32_t i = 0; i < count; ++i) {
        // The untyped pointer is read according to the element kind: four raw bytes, an IString or
        // an IVMStruct3. A structure is cast to the interface first so that the step down to the
        // wrapper can adjust the address.
        void* value = GetValue(i);
        if (!value) return false;
        bool written;
        if (IsWordCode(element))
            written = out.AppendBytes(4, value);
        else if (element == VMT_STRING)
            written = WriteText(out, static_cast<IString*>(value)->Get());
        else
            written = WriteNested(out, static_cast<CVMStructWrapper*>(static_cast<IVMStruct3*>(value)));
        if (!written) return false;
    }
    return true;
}

IMemory* CVMArrayWrapper::Save() {
    CByteWriter out;
    return WriteImage(out) ? ToMemory(out) : nullptr;
}

bool CVMArrayWrapper::Load(const void* data, int32_t size) {
    CMemoryFrame* page = Page(PAGE_KIND_ARRAY);
    if (!page) return false;
    CByteReader in;
    if (!in.Assign(size > 0 ? size : 0, data)) return ArrayLoadError();
    const char* structName = GetStructName();
    CByteReader check;
    // A second reader over the same bytes takes the walk, so that the first still stands at the
    // header when ReadImage starts.
    check.Assign(in.Size(), in.Data());
    if (!CImageCheck(Image()).Array(check, page->Details().arrayCode, structName ? structName : ""))
        return false;
    // A failure at this stage can leave the target partly loaded, since elements are stored as
    // they are read.
    return ReadImage(in) || ArrayLoadError();
}

bool CVMArrayWrapper::ReadImage(CByteReader& in) {
    int32_t code, count;
    std::string name;
    if (!ReadHeader(in, kArrayTag) || !in.ReadInt32(code) || !in.ReadString(name) || !in.ReadInt32(count))
        return false;
    // The size is given as one dimension, the only level an image holds: a count of 3 calls Alloc
    // with {3}. Without elements the target is freed instead.
    if (count < 1) {
        if (!Free()) return false;
    } else if (!Alloc(&count, 1)) {
        return false;
    }
    // The stored code decides how the elements are read; that it equals the target's own code was
    // established by the walk in Load.
    const int32_t element = vmtype::ElementOf(code);
    for (int32_t i = 0; i < count; ++i) {
        int32_t word;
        std::string text;
        if (IsWordCode(element)) {
            if (!in.ReadInt32(word) || !SetValue(i, &word)) return false;
        } else if (element == VMT_STRING) {
            if (!in.ReadString(text) || !SetValue(i, text.c_str())) return false;
        } else {
            // The element's own Load walks its nested bytes again before reading them, so a
            // structure two levels down is walked three times in all.
            auto* structure = static_cast<IVMStruct3*>(GetValue(i));
            if (!ReadNested(in, text) || !structure || !structure->Load(text.data(), static_cast<int32_t>(text.size())))
                return false;
        }
    }
    return true;
}

// --- structures ---

bool CVMStructWrapper::WriteImage(CByteWriter& out) {
    // Layout: tag, version, structure name, member count, then each member as its type code and
    // value. An array stores one code for all its elements, while here each member has its own.
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    const SStructure* structure = page ? Pages().GetStructRecord(*page) : nullptr;
    if (!structure) return false;
    const int32_t count = static_cast<int32_t>(structure->members.size());
    if (!WriteHeader(out, kStructTag) || !WriteText(out, structure->name.c_str()) || !out.AppendInt32(count))
        return false;
    for (int32_t m = 0; m < count; ++m) {
        const int32_t type = structure->members[static_cast<size_t>(m)].type;
        if (!IsWordCode(type) && type != VMT_STRING && type != VMT_STRUCT && !IsMemberArrayCode(type))
            return LibraryErrorBox("%s", SystemText("IVMStruct3::Save()\nメンバに未対応の型が現れました"));
        void* value = GetValue(m);
        if (!value || !out.AppendInt32(type)) return false;
        bool written;
        if (IsWordCode(type))
            written = out.AppendBytes(4, value);
        else if (type == VMT_STRING)
            written = WriteText(out, static_cast<IString*>(value)->Get());
        else if (type == VMT_STRUCT)
            written = WriteNested(out, static_cast<CVMStructWrapper*>(static_cast<IVMStruct3*>(value)));
        else
            written = WriteNested(out, static_cast<CVMArrayWrapper*>(static_cast<IVMArray2*>(value)));
        if (!written) return false;
    }
    return true;
}

IMemory* CVMStructWrapper::Save() {
    CByteWriter out;
    return WriteImage(out) ? ToMemory(out) : nullptr;
}

bool CVMStructWrapper::Load(const void* data, int32_t size) {
    CMemoryFrame* page = Page(PAGE_KIND_STRUCT);
    const SStructure* structure = page ? Pages().GetStructRecord(*page) : nullptr;
    if (!structure) return StructLoadError();
    CByteReader in;
    if (!in.Assign(size > 0 ? size : 0, data)) return StructLoadError();
    CByteReader check;
    check.Assign(in.Size(), in.Data());
    // The walk has already shown its messages, so nothing more is shown here.
    if (!CImageCheck(Image()).Struct(check, *structure)) return false;
    return ReadImage(in) || StructLoadError();
}

bool CVMStructWrapper::ReadImage(CByteReader& in) {
    std::string name;
    int32_t count;
    if (!ReadHeader(in, kStructTag) || !in.ReadString(name) || !in.ReadInt32(count)) return false;
    for (int32_t m = 0; m < count; ++m) {
        int32_t stored, word;
        std::string text;
        if (!in.ReadInt32(stored)) return false;
        // The walk lets VMT_VOID through only where the declared member is a word, so one 32-bit
        // value follows it.
        if (stored == VMT_VOID || IsWordCode(stored)) {
            if (!in.ReadInt32(word) || !SetValue(m, &word)) return false;
        } else if (stored == VMT_STRING) {
            if (!in.ReadString(text) || !SetValue(m, text.c_str())) return false;
        } else if (stored == VMT_STRUCT) {
            auto* member = static_cast<IVMStruct3*>(GetValue(m));
            if (!ReadNested(in, text) || !member || !member->Load(text.data(), static_cast<int32_t>(text.size())))
                return false;
        } else {
            // Only member arrays are left here, because the walk refused the other codes. It also
            // matched the member count, so m stays within the structure.
            auto* member = static_cast<IVMArray2*>(GetValue(m));
            if (!ReadNested(in, text) || !member || !member->Load(text.data(), static_cast<int32_t>(text.size())))
                return false;
        }
    }
    return true;
}
