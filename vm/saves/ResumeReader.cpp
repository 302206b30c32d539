// The resume snapshot reader: versions 0 to 7 parsed into a snapshot, every count and length
// checked against the data, owners looked up by name in the running code; the machine takes
// the snapshot only once all of it was read and checked.
#include "saves/ResumeSave.h"

#include "ByteReader.h"
#include "LittleEndian.h"
#include "MemoryFrameManager.h"
#include "PomelVM.h"
#include "saves/CodePosition.h"
#include "saves/ResumeHeader.h"
#include "saves/ResumeSnapshot.h"
#include "saves/SnapshotCursor.h"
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
    CSnapshotParser(CSnapshotCursor& cursor, const CProgramImage& image, SResumeLoadInfo& info,
                    SResumeSnapshot& snapshot)
        : in_(cursor), image_(image), info_(info), snapshot_(snapshot),
          pageCheck_(image, snapshot.references) {}

    // Everything after the key.
    bool Parse() {
        const int32_t version = snapshot_.version;
        if (version >= kFirstWithComments && !SkipStrings()) return false;
        int32_t unused;
        if (!Position(snapshot_.instructionOffset) || !in_.Int32(unused) || !ReadOperandStack()) return false;
        SCallStackViews& stacks = snapshot_.stacks;
        if (version < kFirstWithCodePositions && !ReadStack(stacks.returns)) return false;
        if (!ReadStack(stacks.localPages) || !ReadStack(stacks.callKinds) || !ReadStack(stacks.methodObjects))
            return false;
        if (version >= kFirstWithCodePositions && !ReadReturnStack()) return false;
        const uint8_t* pairs;
        int32_t pairCount;
        if (!in_.Int32(snapshot_.globalPage) || !in_.Int32(unused) || !in_.Block(8, pairs, pairCount)) return false;
        if (!ReadPages()) return false;
        if (version >= kFirstWithFunctionNames) {
            if (!ReadNames()) return false;
            snapshot_.renumberFunctions = true;
            snapshot_.functionNames = info_.functionNames;
        }
        return true;
    }

  private:
    bool SkipStrings() {
        uint32_t count;
        std::string_view text;
        if (!in_.UInt32(count)) return false;
        for (uint32_t index = 0; index < count; ++index)
            if (!in_.String(text)) return false;
        return true;
    }
    bool ReadNames() {
        uint32_t count;
        // Every name takes at least its NUL.
        if (!in_.UInt32(count) || count > in_.Remaining()) return false;
        info_.functionNames.resize(count);
        std::string_view name;
        for (std::string& saved : info_.functionNames) {
            if (!in_.String(name)) return false;
            saved = name;
        }
        return true;
    }

    bool Position(int32_t& offset) {
        if (snapshot_.version >= kFirstWithCodePositions) return ReadCodePosition(in_, image_, info_, offset);
        return in_.Int32(offset);
    }

    bool ReadOperandStack() {
        const uint8_t* cells;
        int32_t count;
        if (!in_.Block(4, cells, count) || count > CPomelVM::kOperandStackCells) return false;
        snapshot_.operandStack.resize(static_cast<size_t>(count));
        for (int32_t index = 0; index < count; ++index)
            snapshot_.operandStack[index] = ReadLittleEndian32(cells + 4 * index);
        return true;
    }

    // The form VMStack::Write gives: a count of at most 256, then the entries.
    bool ReadStack(VMStack& stack) {
        const uint8_t* entries;
        int32_t count;
        if (!in_.Block(4, entries, count) || count > VMStack::kCapacity) return false;
        stack.Clear();
        for (int32_t index = 0; index < count; ++index)
            stack.Push(ReadLittleEndian32(entries + 4 * index));
        return true;
    }

    bool ReadReturnStack() {
        uint32_t count;
        if (!in_.UInt32(count) || count > static_cast<uint32_t>(VMStack::kCapacity)) return false;
        VMStack& returns = snapshot_.stacks.returns;
        returns.Clear();
        for (uint32_t index = 0; index < count; ++index) {
            int32_t offset;
            if (!ReadCodePosition(in_, image_, info_, offset)) return false;
            returns.Push(offset);
        }
        return true;
    }

    // Empty names mean none (-1); a name the running code lacks fails. Pages repeat the
    // same few names: the last one found is kept.
    bool FunctionNumberOfName(CSnapshotCursor& in, int32_t& number) {
        std::string_view name;
        if (!in.String(name)) return false;
        number = -1;
        if (name.empty()) return true;
        if (name != lastFunction_.name && !image_.FindFunctionNumber(name, lastFunction_.number)) return false;
        lastFunction_.name = name;
        number = lastFunction_.number;
        return true;
    }
    // The owner number of a structure by name: -1 for an empty name, false for a name the
    // running code lacks.
    bool StructureOwnerOfName(CSnapshotCursor& in, int32_t& owner) {
        // The bytes ahead are compared with the last name in place, which needs no search
        // for their end: the pages of a structure array all name the same structure.
        if (!lastOwner_.name.empty() && in.Skip(lastOwner_.name)) {
            owner = lastOwner_.number;
            return owner >= 0;
        }
        std::string_view name;
        if (!in.String(name)) return false;
        owner = -1;
        if (name.empty()) return true;
        if (name != lastOwner_.name) {
            lastOwner_.number = image_.GetOwnerNumber(name);
            lastOwner_.name = name;
        }
        owner = lastOwner_.number;
        return owner >= 0;
    }

    // The codes are found again from the data, which follows them (SSavedPage::Types).
    bool ReadTypes(CSnapshotCursor& in, SSavedPage& page) {
        const uint8_t* types;
        return in.Block(4, types, page.typeCount);
    }

    // A dimension level or a rank: -1 up to `highest`, kept in a byte; anything else fails.
    bool ArrayLevel(CSnapshotCursor& in, int8_t& level, int32_t highest) {
        int32_t value;
        if (!in.Int32(value) || value < -1 || value > highest) return false;
        level = static_cast<int8_t>(value);
        return true;
    }

    bool ReadOwnerFields(CSnapshotCursor& in, SSavedPage& page) {
        constexpr int32_t kMaxRank = CMemoryFrameManager::kMaxArrayRank;
        const int32_t version = snapshot_.version;
        const bool byName = version >= kFirstWithOwnerNames;
        int32_t value;
        // Most pages are strings: theirs is the first test.
        if (page.kind == PAGE_KIND_STRING) {
            if (!in.Int32(value)) return false;
            page.temporary = value == 1;
            return true;
        }
        switch (page.kind) {
        case PAGE_KIND_GLOBAL:
            page.owner = image_.GlobalsOwner();
            return in.Int32(value) && ReadTypes(in, page);
        case PAGE_KIND_LOCAL:
            return (byName ? FunctionNumberOfName(in, page.owner) : in.Int32(page.owner)) && ReadTypes(in, page);
        case PAGE_KIND_ARRAY: {
            // The array fields share their places with the structure fields: each is assigned
            // by name, which makes it the one its place holds (a write through a reference
            // would not).
            if (!ArrayLevel(in, page.dimensionLevel, kMaxRank - 1) || !in.Int32(value)) return false;
            page.arrayCode = value;
            if (byName) {
                // An element structure the running code lacks is no failure.
                std::string_view name;
                if (!in.String(name)) return false;
                page.elementStruct = name.empty() ? -1 : image_.GetStructureNumber(name);
            } else {
                if (!in.Int32(value)) return false;
                page.elementStruct = value;
            }
            if (!ArrayLevel(in, page.rank, kMaxRank) || !in.Int32(value)) return false;
            page.allocated = value == 1;
            return true;
        }
        case PAGE_KIND_STRUCT: {
            if (byName ? !FunctionNumberOfName(in, page.constructor) || !FunctionNumberOfName(in, page.destructor)
                       : !in.Int32(page.constructor) || !in.Int32(page.destructor))
                return false;
            if (version >= kFirstWithDestructorFlag) {
                if (!in.Int32(value)) return false;
                page.destructorRun = value == 1;
            }
            if (!(byName ? StructureOwnerOfName(in, page.owner) : in.Int32(page.owner))) return false;
            return ReadTypes(in, page);
        }
        default:
            return false;
        }
    }

    // Out of line: inlined into ReadResume, whose frame holds the whole snapshot, each new
    // record was cleared with a string instruction that cost as much as reading the record.
    // The cursor and the kinds' room are locals: byte stores into the records could otherwise
    // change them, and every field read would load them again.
    [[gnu::noinline]] bool ReadPages() {
        CSnapshotCursor in = in_;
        uint32_t count;
        // Every record takes at least its first int32.
        if (!in.UInt32(count) || count > in.Remaining() / 4) return false;
        snapshot_.pageKinds.assign(count, SResumeSnapshot::kNoPage);
        uint8_t* const kinds = snapshot_.pageKinds.data();
        std::vector<SSavedPage>& pages = snapshot_.pages;
        pages.reserve(count);
        // Room for about one page number per page to begin with, as a program's pages mostly
        // hang off one another; the check takes more when it needs it.
        snapshot_.references.resize(count);
        const bool withCounts = snapshot_.version >= kFirstWithReferenceCounts;
        for (uint32_t number = 0; number < count; ++number) {
            int32_t kind;
            if (!in.Int32(kind)) return false;
            if (kind == -1) continue;
            if (static_cast<uint32_t>(kind) > PAGE_KIND_STRUCT) return false;
            SSavedPage& page = pages.emplace_back();
            page.kind = static_cast<uint8_t>(kind);
            if (withCounts && !in.Int32(page.refCount)) return false;
            if (!ReadOwnerFields(in, page) || !in.Block(1, page.data, page.dataSize) || !pageCheck_.Fits(page))
                return false;
            kinds[number] = page.kind;
        }
        pageCheck_.Finish();
        in_ = in;
        return true;
    }

    struct SLastName {
        std::string_view name;
        int32_t number = -1;
    };

    CSnapshotCursor& in_;
    const CProgramImage& image_;
    SResumeLoadInfo& info_;
    SResumeSnapshot& snapshot_;
    CSavedPageCheck pageCheck_;
    SLastName lastFunction_;
    SLastName lastOwner_;
};

} // namespace

bool ReadResume(std::string_view fileName, CPomelVM& vm, SResumeLoadInfo& info, std::string_view folder,
                std::string_view key, CSaveStore& store) {
    info = SResumeLoadInfo{};
    CByteReader reader;
    if (!store.Read(fileName, folder, reader, true)) return false;
    SResumeSnapshot snapshot;
    if (!ReadResumeHeader(reader, key, true, snapshot.version)) return false;
    CSnapshotCursor cursor(reader.Data() + reader.Position(), reader.Data() + reader.Size());
    CSnapshotParser parser(cursor, vm.Image(), info, snapshot);
    if (!parser.Parse() || !CheckSnapshot(snapshot, vm.Image(), vm.CodeCheck())) return false;
    vm.RestoreSnapshot(snapshot);
    return true;
}
