// Checking a resume snapshot: each saved page as it is read, then the whole against itself and
// the running code, and rebuilding its call records from the four call stacks.
#include "saves/SnapshotCheck.h"

#include "CodeCheck.h"
#include "MemoryFrameManager.h"
#include "ProgramImage.h"
#include "TypeCodes.h"
#include "saves/ResumeSnapshot.h"

#include <algorithm>

namespace {

// The kind of page a slot of `code` must name: any kind for references.
constexpr uint32_t KindNamedBy(int32_t code) {
    if (code == VMT_STRING) return PAGE_KIND_STRING;
    if (code == VMT_STRUCT) return PAGE_KIND_STRUCT;
    if (vmtype::IsArrayCode(code)) return PAGE_KIND_ARRAY;
    return SResumeSnapshot::kAnyKind;
}

// What a typed slot of each code may hold, looked up once per code: no slot at all, a
// value, or a page of the kind KindNamedBy gives (beyond the table: no slot).
constexpr uint8_t kNoSlot = 0xFF;
constexpr uint8_t kValueSlot = 0xFD;
struct SSlotKinds {
    uint8_t entries[vmtype::kCodeLimit];
};
constexpr SSlotKinds kSlotKinds = [] {
    SSlotKinds table{};
    for (int32_t code = 0; code < vmtype::kCodeLimit; ++code)
        table.entries[code] = !vmtype::IsSlotCode(code)   ? kNoSlot
                              : vmtype::IsValueCode(code) ? kValueSlot
                                                          : static_cast<uint8_t>(KindNamedBy(code));
    return table;
}();
static_assert(PAGE_KIND_STRUCT < kValueSlot && SResumeSnapshot::kAnyKind != kValueSlot &&
              SResumeSnapshot::kAnyKind != kNoSlot);
uint8_t SlotKindOf(int32_t code) {
    return static_cast<uint32_t>(code) < static_cast<uint32_t>(vmtype::kCodeLimit) ? kSlotKinds.entries[code]
                                                                                     : kNoSlot;
}

} // namespace

inline bool CSavedPageCheck::IsFunction(int32_t number) const { return number == -1 || image_.GetFunction(number); }

// Room for `count` more page numbers (the list grows by halves, its cells past the noted
// ones unused until Finish); Keep then notes those written up to `end`.
inline SPageReference* CSavedPageCheck::Room(size_t count) {
    if (noted_ + count > references_.size()) Widen(count);
    return references_.data() + noted_;
}
void CSavedPageCheck::Widen(size_t count) {
    references_.resize(std::max(noted_ + count, references_.size() + references_.size() / 2));
}
inline void CSavedPageCheck::Keep(const SPageReference* end) {
    noted_ = static_cast<size_t>(end - references_.data());
}
void CSavedPageCheck::Finish() { references_.resize(noted_); }

// Every slot of the page holds -1 or a page of `kind`.
void CSavedPageCheck::NotePages(const SSavedPage& page, uint32_t kind) {
    SPageReference* next = Room(static_cast<size_t>(page.SlotCount()));
    for (int32_t index = 0; index < page.SlotCount(); ++index) {
        const int32_t value = page.SlotAt(index);
        *next = {value, kind};
        next += value != -1 ? 1 : 0;
    }
    Keep(next);
}

// What a slot of `code` may hold: -1 or a page of the kind the code names; values anything.
bool CSavedPageCheck::TypedPageFits(SSavedPage& page) {
    if (page.typeCount > page.SlotCount()) return false;
    SPageReference* next = Room(static_cast<size_t>(page.typeCount));
    bool counted = false, functions = false;
    for (int32_t index = 0; index < page.typeCount; ++index) {
        const int32_t code = page.TypeAt(index);
        const uint8_t named = SlotKindOf(code);
        if (named == kNoSlot) return false;
        const int32_t value = page.SlotAt(index);
        *next = {value, named};
        next += named != kValueSlot && value != -1 ? 1 : 0;
        counted = counted || named != kValueSlot;
        functions = functions || code == VMT_FUNCTION;
    }
    Keep(next);
    page.countedSlots = counted;
    page.functionValues = functions;
    return true;
}

bool CSavedPageCheck::ArrayPageFits(SSavedPage& page) {
    // The dimension level and the rank were checked while read.
    if (page.elementStruct != -1 && !image_.GetStructure(page.elementStruct)) return false;
    // Upper dimensions hold their sub-arrays; the last one holds its elements, which are
    // pages of their own for strings and structures.
    const int32_t element = vmtype::ElementOf(page.arrayCode);
    // Only the last dimension of a function array holds functions; the pages above hold sub-arrays.
    page.functionValues = page.arrayCode == VMT_ARRAY_FUNCTION && page.dimensionLevel <= 0;
    if (page.dimensionLevel > 0) {
        NotePages(page, PAGE_KIND_ARRAY);
    } else if (element == VMT_STRING || element == VMT_STRUCT) {
        NotePages(page, KindNamedBy(element));
    }
    return true;
}

bool CSavedPageCheck::OtherKindFits(SSavedPage& page) {
    if (page.refCount < 1 || page.dataSize % 4 != 0) return false;
    switch (page.kind) {
    case PAGE_KIND_GLOBAL:
        return TypedPageFits(page);
    case PAGE_KIND_LOCAL:
        return IsFunction(page.owner) && TypedPageFits(page);
    case PAGE_KIND_ARRAY:
        return ArrayPageFits(page);
    case PAGE_KIND_STRUCT:
        return IsFunction(page.constructor) && IsFunction(page.destructor) &&
               (page.owner == -1 ||
                (page.owner >= image_.FirstStructureOwner() && page.owner < image_.GlobalsOwner())) &&
               TypedPageFits(page);
    default:
        return false;
    }
}

namespace {

class CSnapshotCheck {
  public:
    CSnapshotCheck(SResumeSnapshot& snapshot, const CProgramImage& image, const CCodeCheck& code)
        : snapshot_(snapshot), image_(image), code_(code) {}

    bool Run() {
        // The IP may stand at the code's end: the next fetch then reads the padding.
        const int32_t ip = snapshot_.instructionOffset;
        if (!IsInstruction(ip) && ip != image_.CodeSize()) return false;
        if (!ReferencesFit()) return false;
        if (snapshot_.globalPage != -1 && !HasPage(snapshot_.globalPage, PAGE_KIND_GLOBAL)) return false;
        return RebuildFrames();
    }

  private:
    bool IsInstruction(int32_t offset) const {
        if (offset < 0 || offset >= image_.CodeSize()) return false;
        // A code that is not whole is fetched with its lengths checked: any offset inside it will do.
        return !code_.Whole() || code_.IsInstructionStart(offset);
    }
    bool HasPage(int32_t number, uint32_t kind) const { return snapshot_.HasPage(number, kind); }
    int32_t PageCount() const { return snapshot_.PageCount(); }

    bool ReferencesFit() const {
        const uint8_t* kinds = snapshot_.pageKinds.data();
        const uint32_t count = static_cast<uint32_t>(PageCount());
        for (const SPageReference& reference : snapshot_.references) {
            if (static_cast<uint32_t>(reference.number) >= count) return false;
            const uint32_t kind = kinds[reference.number];
            if (kind == SResumeSnapshot::kNoPage) return false;
            if (reference.kind != kind && reference.kind != SResumeSnapshot::kAnyKind) return false;
        }
        return true;
    }

    // The inverse of CCallFrames::Views: one record per local-page entry, the bottom first;
    // the bottom's call kind is there once the globals exist; return offsets belong to entry,
    // call and method records, method objects to method records, and every other record
    // keeps its caller's object. A nested record has a native caller and never comes back.
    bool RebuildFrames() {
        const SCallStackViews& stacks = snapshot_.stacks;
        const int32_t count = stacks.localPages.Count();
        if (count < 1 || stacks.localPages[0] != -1) return false;
        const bool bottomKind = stacks.callKinds.Count() == count;
        if (!bottomKind && stacks.callKinds.Count() != count - 1) return false;
        if (bottomKind && stacks.callKinds[0] != CALL_KIND_GLOBALS) return false;
        std::vector<SFrameRecord>& frames = snapshot_.frames;
        frames.assign(1, SFrameRecord{});
        frames[0].kind = bottomKind ? CALL_KIND_GLOBALS : CALL_KIND_NONE;
        std::vector<bool> used(static_cast<size_t>(PageCount()), false);
        int32_t returns = 0, objects = 0;
        for (int32_t index = 1; index < count; ++index) {
            SFrameRecord record;
            record.kind = stacks.callKinds[bottomKind ? index : index - 1];
            record.localPage = stacks.localPages[index];
            record.objectPage = frames.back().objectPage;
            if (record.kind != CALL_KIND_ENTRY && record.kind != CALL_KIND_CALL && record.kind != CALL_KIND_METHOD)
                return false;
            // Each running call has its own local page: one shared by two would be freed twice.
            if (!HasPage(record.localPage, PAGE_KIND_LOCAL) || used[record.localPage]) return false;
            used[record.localPage] = true;
            if (returns == stacks.returns.Count()) return false;
            record.returnOffset = stacks.returns[returns++];
            if (record.kind == CALL_KIND_ENTRY ? record.returnOffset != -1 && record.returnOffset != -2
                                               : !IsInstruction(record.returnOffset))
                return false;
            if (record.kind == CALL_KIND_METHOD) {
                if (objects == stacks.methodObjects.Count()) return false;
                record.objectPage = stacks.methodObjects[objects++];
                if (record.objectPage < -1 || record.objectPage >= PageCount()) return false;
            }
            frames.push_back(record);
        }
        return returns == stacks.returns.Count() && objects == stacks.methodObjects.Count();
    }

    SResumeSnapshot& snapshot_;
    const CProgramImage& image_;
    const CCodeCheck& code_;
};

} // namespace

bool CheckSnapshot(SResumeSnapshot& snapshot, const CProgramImage& image, const CCodeCheck& code) {
    return CSnapshotCheck(snapshot, image, code).Run();
}
