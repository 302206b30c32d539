// The resume snapshot reader: versions 0 to 7 parsed into a snapshot, every count and length
// checked against the data, owners looked up by name in the running code; the machine takes
// the snapshot only once all of it was read and checked.
#include "saves/ResumeSave.h"

#include "ByteReader.h"
#include "LittleEndian.h"
#include "PomelVM.h"
#include "saves/CodePosition.h"
#include "saves/ResumeHeader.h"
#include "saves/ResumeSnapshot.h"
#include "saves/SnapshotCheck.h"

namespace {

// The layout changes between versions, newest first.
constexpr int32_t kFirstWithComments = 7;
constexpr int32_t kFirstWithFunctionNames = 6;
constexpr int32_t kFirstWithOwnerNames = 5;
constexpr int32_t kFirstWithCodePositions = 4;
constexpr int32_t kFirstWithDestructorFlag = 2;
constexpr int32_t kFirstWithReferenceCounts = 1;

class CSnapshotParser {
  public:
    CSnapshotParser(CByteReader& reader, const CProgramImage& image, SResumeLoadInfo& info, SResumeSnapshot& snapshot)
        : reader_(reader), image_(image), info_(info), snapshot_(snapshot) {}

    // Everything after the key.
    bool Parse() {
        const int32_t version = snapshot_.version;
        if (version >= kFirstWithComments) {
            std::vector<std::string> comments;
            if (!ReadStringList(reader_, comments)) return false;
        }
        int32_t unused;
        if (!Position(snapshot_.instructionOffset) || !reader_.ReadInt32(unused) || !ReadOperandStack()) return false;
        SCallStackViews& stacks = snapshot_.stacks;
        if (version < kFirstWithCodePositions && !stacks.returns.Read(reader_)) return false;
        if (!stacks.localPages.Read(reader_) || !stacks.callKinds.Read(reader_) ||
            !stacks.methodObjects.Read(reader_))
            return false;
        if (version >= kFirstWithCodePositions && !ReadReturnStack()) return false;
        uint32_t pairs;
        if (!reader_.ReadInt32(snapshot_.globalPage) || !reader_.ReadInt32(unused) || !reader_.ReadUInt32(pairs) ||
            pairs > static_cast<uint32_t>(reader_.Remaining() / 8) || !reader_.Skip(static_cast<int32_t>(pairs * 8)))
            return false;
        if (!ReadPages()) return false;
        if (version >= kFirstWithFunctionNames) {
            if (!ReadStringList(reader_, info_.functionNames)) return false;
            snapshot_.renumberFunctions = true;
            snapshot_.functionNames = info_.functionNames;
        }
        return true;
    }

  private:
    bool Position(int32_t& offset) {
        if (snapshot_.version >= kFirstWithCodePositions) return ReadCodePosition(reader_, image_, info_, offset);
        return reader_.ReadInt32(offset);
    }

    bool ReadOperandStack() {
        uint32_t count;
        if (!reader_.ReadUInt32(count) || count > static_cast<uint32_t>(CPomelVM::kOperandStackCells) ||
            count > static_cast<uint32_t>(reader_.Remaining() / 4))
            return false;
        snapshot_.operandStack.resize(count);
        for (int32_t& cell : snapshot_.operandStack)
            reader_.ReadInt32(cell);
        return true;
    }

    bool ReadReturnStack() {
        uint32_t count;
        if (!reader_.ReadUInt32(count) || count > static_cast<uint32_t>(VMStack::kCapacity)) return false;
        VMStack& returns = snapshot_.stacks.returns;
        returns.Clear();
        for (uint32_t index = 0; index < count; ++index) {
            int32_t offset;
            if (!ReadCodePosition(reader_, image_, info_, offset)) return false;
            returns.Push(offset);
        }
        return true;
    }

    // Empty names mean none (-1); a name the running code lacks fails.
    bool FunctionNumberOfName(int32_t& number) {
        std::string name;
        if (!reader_.ReadString(name)) return false;
        number = -1;
        return name.empty() || image_.FindFunctionNumber(name, number);
    }

    // A count of codes or bytes, then the bytes, kept where they lie in the data.
    bool ReadBlock(int32_t unit, const uint8_t*& bytes, int32_t& count) {
        uint32_t read;
        if (!reader_.ReadUInt32(read) || read > static_cast<uint32_t>(reader_.Remaining() / unit)) return false;
        count = static_cast<int32_t>(read);
        bytes = reader_.Data() + reader_.Position();
        return reader_.Skip(count * unit);
    }
    bool ReadTypes(SSavedPage& page) { return ReadBlock(4, page.types, page.typeCount); }

    bool ReadOwnerFields(SSavedPage& page) {
        const int32_t version = snapshot_.version;
        const bool byName = version >= kFirstWithOwnerNames;
        int32_t value;
        switch (page.kind) {
        case PAGE_KIND_GLOBAL:
            page.owner = image_.GlobalsOwner();
            return reader_.ReadInt32(value) && ReadTypes(page);
        case PAGE_KIND_LOCAL:
            if (!(byName ? FunctionNumberOfName(page.owner) : reader_.ReadInt32(page.owner))) return false;
            return ReadTypes(page);
        case PAGE_KIND_STRING:
            if (!reader_.ReadInt32(value)) return false;
            page.temporary = value == 1;
            return true;
        case PAGE_KIND_ARRAY: {
            if (!reader_.ReadInt32(page.dimensionLevel) || !reader_.ReadInt32(page.arrayCode)) return false;
            if (byName) {
                // An element structure the running code lacks is no failure.
                std::string name;
                if (!reader_.ReadString(name)) return false;
                page.elementStruct = name.empty() ? -1 : image_.GetStructureNumber(name);
            } else if (!reader_.ReadInt32(page.elementStruct)) {
                return false;
            }
            if (!reader_.ReadInt32(page.rank) || !reader_.ReadInt32(value)) return false;
            page.allocated = value == 1;
            return true;
        }
        case PAGE_KIND_STRUCT: {
            if (byName ? !FunctionNumberOfName(page.constructor) || !FunctionNumberOfName(page.destructor)
                       : !reader_.ReadInt32(page.constructor) || !reader_.ReadInt32(page.destructor))
                return false;
            if (version >= kFirstWithDestructorFlag) {
                if (!reader_.ReadInt32(value)) return false;
                page.destructorRun = value == 1;
            }
            if (byName) {
                std::string name;
                if (!reader_.ReadString(name)) return false;
                page.owner = -1;
                if (!name.empty() && (page.owner = image_.GetOwnerNumber(name)) < 0) return false;
            } else if (!reader_.ReadInt32(page.owner)) {
                return false;
            }
            return ReadTypes(page);
        }
        default:
            return false;
        }
    }

    bool ReadPages() {
        uint32_t count;
        // Every record takes at least its first int32.
        if (!reader_.ReadUInt32(count) || count > static_cast<uint32_t>(reader_.Remaining() / 4)) return false;
        snapshot_.pageIndex.assign(count, -1);
        for (uint32_t number = 0; number < count; ++number) {
            int32_t kind;
            if (!reader_.ReadInt32(kind)) return false;
            if (kind == -1) continue;
            SSavedPage page;
            page.kind = static_cast<uint32_t>(kind);
            if (snapshot_.version >= kFirstWithReferenceCounts && !reader_.ReadInt32(page.refCount)) return false;
            if (!ReadOwnerFields(page) || !ReadBlock(1, page.data, page.dataSize)) return false;
            snapshot_.pageIndex[number] = static_cast<int32_t>(snapshot_.pages.size());
            snapshot_.pages.push_back(page);
        }
        return true;
    }

    CByteReader& reader_;
    const CProgramImage& image_;
    SResumeLoadInfo& info_;
    SResumeSnapshot& snapshot_;
};

} // namespace

int32_t SSavedPage::TypeAt(int32_t index) const { return ReadLittleEndian32(types + 4 * index); }
int32_t SSavedPage::SlotAt(int32_t index) const { return ReadLittleEndian32(data + 4 * index); }

bool ReadResume(std::string_view fileName, CPomelVM& vm, SResumeLoadInfo& info, std::string_view folder,
                std::string_view key, CSaveStore& store) {
    info = SResumeLoadInfo{};
    CByteReader reader;
    if (!store.Read(fileName, folder, reader, true)) return false;
    SResumeSnapshot snapshot;
    if (!ReadResumeHeader(reader, key, true, snapshot.version)) return false;
    CSnapshotParser parser(reader, vm.Image(), info, snapshot);
    if (!parser.Parse() || !CheckSnapshot(snapshot, vm.Image(), vm.CodeCheck())) return false;
    vm.RestoreSnapshot(snapshot);
    return true;
}
