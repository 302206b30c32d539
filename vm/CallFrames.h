// The call machinery's records: a function as calls see it, one record per running call,
// and the stack views that saves and the debugger read from the records.
#pragma once

#include <cstdint>
#include <vector>

#include "SlotArena.h"
#include "VMStack.h"

class CMemoryFrame;
struct SFunction;

// How a frame was entered; RETURN unwinds by it.
enum CallKind : int32_t {
    CALL_KIND_NONE = -1,   // the bottom record before the globals exist: no call kind yet
    CALL_KIND_ENTRY = 0,   // main and the global constructor
    CALL_KIND_CALL = 1,    // CALLFUNC, CALLFUNC2, on-jump and message calls
    CALL_KIND_METHOD = 2,  // method calls: their object is "this" until they return
    CALL_KIND_GLOBALS = 4, // the bottom record once the globals exist
    CALL_KIND_NESTED = 5,  // constructors, destructors, sort comparisons: end the nested loop
};

// A function as the call instructions see it, checked once when the code is loaded.
struct SCallInfo {
    const SFunction* function = nullptr;
    const int32_t* codes = nullptr; // the variables' type codes, slotCount of them
    int32_t number = -1;
    int32_t address = -1;
    int32_t argumentCount = 0;
    int32_t slotCount = 0;
    // The inline path: every variable a value, the arguments within the variables and the
    // call limit, the entry inside the code. Other calls go the general way, which also
    // raises their errors.
    bool direct = false;
};

// One running call (or the bottom). Kinds ENTRY, CALL and METHOD have a return offset;
// METHOD and NESTED set the object, every other kind keeps its caller's.
struct SFrameRecord {
    int32_t kind = CALL_KIND_NONE;
    int32_t returnOffset = 0; // -1 ends main, -2 the global constructor
    int32_t localPage = -1;   // -1 at the bottom
    int32_t objectPage = -1;  // the method object in effect ("this"), -1 for none
    // The page table's entry of localPage (entries never move); it names the page while
    // it is in use, which the call may have ended early (a count dropped by the program).
    CMemoryFrame* frame = nullptr;
    const SCallInfo* call = nullptr;
    CSlotArena::Mark arenaMark; // the arena's top before this call took its cells

    bool HasReturnOffset() const {
        return kind == CALL_KIND_ENTRY || kind == CALL_KIND_CALL || kind == CALL_KIND_METHOD;
    }
    bool HasObject() const { return kind == CALL_KIND_METHOD || kind == CALL_KIND_NESTED; }
};

// The four call stacks as the saves and the debugger know them, bottom first: return
// offsets, local pages (with the bottom -1), call kinds (with the bottom's kind once the
// globals exist) and method objects.
struct SCallStackViews {
    VMStack returns;
    VMStack localPages;
    VMStack callKinds;
    VMStack methodObjects;
};

// The records of the running calls in a fixed array: record 0 is the bottom (no local
// page), the top is the current call. 256 records in all, as each of the four stacks
// holds 256 entries.
class CCallFrames {
  public:
    static constexpr int32_t kCapacity = VMStack::kCapacity;
    // A call passes at most this many argument cells.
    static constexpr int32_t kMaxArgumentCells = 256;

    CCallFrames() { records_[0] = SFrameRecord{}; }
    // The top is a pointer into the records themselves.
    CCallFrames(const CCallFrames&) = delete;
    CCallFrames& operator=(const CCallFrames&) = delete;

    int32_t Count() const { return static_cast<int32_t>(top_ - records_) + 1; }
    bool IsFull() const { return top_ == records_ + kCapacity - 1; }
    SFrameRecord& Top() { return *top_; }
    const SFrameRecord& Top() const { return *top_; }
    // The record below the top: the caller of the current call. Never asked of the bottom.
    const SFrameRecord& Caller() const { return top_[-1]; }
    const SFrameRecord& operator[](int32_t index) const { return records_[index]; }
    SFrameRecord& Bottom() { return records_[0]; }
    // A new top record, to be filled; the caller checked IsFull.
    SFrameRecord& Push() { return *++top_; }
    // The record Push makes the top next, to be filled before; the caller checked IsFull.
    SFrameRecord& Next() { return top_[1]; }
    // Never the bottom.
    void Pop() { --top_; }
    // Only the bottom record is left, as a new machine has it (a resume load refills them).
    void Clear() {
        records_[0] = SFrameRecord{};
        top_ = records_;
    }

    // The four stacks, read from the records.
    SCallStackViews Views() const;

  private:
    SFrameRecord records_[kCapacity];
    SFrameRecord* top_ = records_; // the current call's record
};
