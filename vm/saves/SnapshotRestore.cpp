// Committing a checked resume snapshot: the machine's registers, call records and page
// table replaced at once, function values renumbered by name on the way.
#include "MemoryFrameManager.h"
#include "PomelVM.h"
#include "TypeCodes.h"
#include "saves/ResumeSnapshot.h"

#include <algorithm>
#include <cstring>

namespace {

// A function value saved as number n (not 0) names the function that was called names[n] then: it
// becomes that name's number in the running code, or 0 when the code has no such function.
class CFunctionRenumbering {
  public:
    CFunctionRenumbering(const CProgramImage& image, const std::vector<std::string>& names) {
        numbers_.reserve(names.size());
        for (const std::string& name : names) {
            int32_t number = 0;
            if (!image.FindFunctionNumber(name, number)) number = 0;
            numbers_.push_back(number);
        }
    }
    // 0 is no function, and stays so.
    int32_t operator()(int32_t saved) const {
        return saved != 0 && static_cast<uint32_t>(saved) < numbers_.size() ? numbers_[saved] : 0;
    }

  private:
    std::vector<int32_t> numbers_;
};

// Called only for the pages whose slots the page check found to hold function values.
void RenumberFunctionValues(CMemoryFrame& page, const CFunctionRenumbering& renumber) {
    int32_t* slots = page.Slots();
    if (page.kind == PAGE_KIND_ARRAY) {
        for (int32_t index = 0; index < page.SlotCount(); ++index)
            slots[index] = renumber(slots[index]);
        return;
    }
    // The page's own codes: they describe its slots as they were saved.
    for (size_t index = 0; index < page.types.size(); ++index)
        if (page.types[index] == VMT_FUNCTION) slots[index] = renumber(slots[index]);
}

// Most saved pages hold a few bytes (a short text, a structure's slots): those are copied
// without a call, in two overlapping moves of the largest width that fits.
inline void CopySavedBytes(uint8_t* to, const uint8_t* from, size_t count) {
    const auto move = [to, from, count](auto width) {
        decltype(width) head, tail;
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + count - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
    };
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        move(uint64_t{});
    } else if (count >= 4) {
        move(uint32_t{});
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

} // namespace

// Inline: RestorePages calls it for every page.
[[gnu::always_inline]] inline bool CMemoryFrameManager::RestorePage(CMemoryFrame& page, const SSavedPage& saved) {
    SPageDetails& details = page.Details();
    page.kind = saved.kind;
    page.refCount = saved.refCount;
    page.owner = saved.owner;
    page.dimensionLevel = saved.dimensionLevel;
    page.destructorRun = saved.destructorRun;
    page.temporary = saved.temporary;
    page.allocated = saved.allocated;
    const bool structure = saved.kind == PAGE_KIND_STRUCT;
    const bool array = saved.kind == PAGE_KIND_ARRAY;
    details.constructor = structure ? saved.constructor : -1;
    details.destructor = structure ? saved.destructor : -1;
    details.arrayCode = array ? saved.arrayCode : -1;
    details.elementStruct = array ? saved.elementStruct : -1;
    details.rank = saved.rank;
    if (saved.typeCount == 0) {
        // Strings and arrays, most pages: no walk.
        page.ClearTypes();
    } else {
        page.AssignTypes(static_cast<size_t>(saved.typeCount),
                         [&saved](size_t index) { return saved.TypeAt(static_cast<int32_t>(index)); });
    }
    page.countedSlots = saved.countedSlots;
    page.AdoptOwnBuffer();
    if (saved.dataSize > 0) {
        page.Resize(static_cast<uint32_t>(saved.dataSize));
        CopySavedBytes(page.Bytes(), saved.data, static_cast<size_t>(saved.dataSize));
    } else if (saved.kind == PAGE_KIND_STRING) {
        // A string page saved without bytes holds the empty text.
        page.Resize(1);
        page.Bytes()[0] = 0;
    } else {
        page.size_ = 0;
    }
    return saved.functionValues;
}

void CMemoryFrameManager::RestorePages(const SResumeSnapshot& snapshot) {
    // One walk over the table: every old entry counts as freed (library objects of its page
    // stop answering) and the snapshot's pages fill their entries again, keeping the
    // buffers, so a load into a program of a similar size allocates next to nothing. The
    // entries beyond the snapshot's table give their buffers back.
    const int32_t count = snapshot.PageCount();
    const int32_t oldSize = tableSize_;
    for (int32_t number = count; number < oldSize; ++number) {
        CMemoryFrame& page = Entry(number);
        page.TakeBuffer();
        page.MarkFree();
    }
    while (chunks_.size() * kChunkEntries < static_cast<size_t>(count)) AddChunk();
    tableSize_ = count;
    freeCount_ = 0;
    const CFunctionRenumbering renumber(image_, snapshot.functionNames);
    const bool renumberFunctions = snapshot.renumberFunctions;
    // Locals: the pages' byte copies could otherwise change them for all the compiler knows.
    const uint8_t* const kinds = snapshot.pageKinds.data();
    const SSavedPage* saved = snapshot.pages.data();
    for (int32_t first = 0; first < count; first += static_cast<int32_t>(kChunkEntries)) {
        CMemoryFrame* const entries = chunks_[static_cast<size_t>(first) >> kChunkShift].entries.get();
        const int32_t end = std::min(count, first + static_cast<int32_t>(kChunkEntries));
        for (int32_t number = first; number < end; ++number) {
            CMemoryFrame& page = entries[number - first];
            if (kinds[number] == SResumeSnapshot::kNoPage) {
                // Every empty entry is a free number, the highest reused first.
                if (number < oldSize) page.MarkFree();
                PushFreeNumber(number);
                continue;
            }
            // Each field is written once: the entry's old fields are not reset first.
            if (number < oldSize) ++page.generation;
            if (RestorePage(page, *saved++) && renumberFunctions) RenumberFunctionValues(page, renumber);
        }
    }
    globalPage_ = snapshot.globalPage;
}

bool CPomelVM::InNestedCall() const {
    for (int32_t index = 0; index < frames_.Count(); ++index)
        if (frames_[index].kind == CALL_KIND_NESTED) return true;
    return false;
}

void CPomelVM::RestoreSnapshot(const SResumeSnapshot& snapshot) {
    ip_ = codeStart_ + snapshot.instructionOffset;
    std::copy(snapshot.operandStack.begin(), snapshot.operandStack.end(), stackBase_);
    top_ = stackBase_ + snapshot.operandStack.size();
    pages_.RestorePages(snapshot);
    // The old calls' cells go back: restored local pages own their slots.
    arena_.CutBack(arena_.Base());
    frames_.Clear();
    frames_.Bottom().kind = snapshot.frames[0].kind;
    for (size_t index = 1; index < snapshot.frames.size(); ++index) {
        SFrameRecord& record = frames_.Push();
        record = snapshot.frames[index];
        record.frame = pages_.GetPage(record.localPage);
        record.call = CallInfo(record.frame->owner);
        record.arenaMark = arena_.Base();
    }
    RefreshFrames();
}
