// SResumeSnapshot: a resume save as read from its file, checked, before it replaces anything.
#pragma once

#include "CallFrames.h"
#include "LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One non-empty entry of the saved page table, its owners already looked up in the running
// code. The type codes and the data stay in the reader's bytes (little-endian) until the
// snapshot is committed: the reader must outlive the snapshot. Small, as a load holds one
// per page and writes and reads them all once: the type codes are found from the data
// (every page that has codes saves them last, right before the data's byte count); the
// fields of structures and of arrays share their places, the kind telling which hold; the
// dimension level and the rank were checked to lie in -1 .. 4 when read. The page check
// notes what the restore needs to know of the slots, as it walks them anyway.
struct SSavedPage {
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    int32_t typeCount = 0;
    int32_t refCount = 1;
    int32_t owner = -1;
    union {
        int32_t constructor = -1; // structures
        int32_t arrayCode;        // arrays
    };
    union {
        int32_t destructor = -1; // structures
        int32_t elementStruct;   // arrays
    };
    int8_t dimensionLevel = -1;
    int8_t rank = -1;
    uint8_t kind = 0;
    bool destructorRun = false;
    bool temporary = false;
    bool allocated = false;
    bool countedSlots = false;   // some type code names a page
    bool functionValues = false; // some slot holds a function value

    const uint8_t* Types() const { return data - 4 - 4 * static_cast<ptrdiff_t>(typeCount); }
    int32_t TypeAt(int32_t index) const { return ReadLittleEndian32(Types() + 4 * index); }
    int32_t SlotAt(int32_t index) const { return ReadLittleEndian32(data + 4 * index); }
    int32_t SlotCount() const { return dataSize / 4; }
};
static_assert(sizeof(SSavedPage) <= 40, "a saved page record stays small");

// A page number that a slot holds, and the kind its page must have (kAnyKind: a reference,
// which may name a page of any kind).
struct SPageReference {
    // Made unset: the list is sized ahead of the noting, which writes every cell it keeps.
    SPageReference() {}
    SPageReference(int32_t page, uint32_t pageKind) : number(page), kind(pageKind) {}
    int32_t number;
    uint32_t kind;
};

// What a resume load puts into the machine. Code positions are offsets from the code start
// in the running code; the frame records are rebuilt from the four call stacks by
// CheckSnapshot, which a snapshot must pass before the machine takes it.
struct SResumeSnapshot {
    static constexpr uint8_t kNoPage = 0xFF;
    static constexpr uint32_t kAnyKind = 0xFE;

    int32_t version = 0;
    int32_t instructionOffset = 0;
    std::vector<int32_t> operandStack; // bottom first
    SCallStackViews stacks;
    int32_t globalPage = -1;
    // The kind of each page number's entry, kNoPage for an empty one: what the checks of
    // the page numbers in slots and stacks look up, one byte each.
    std::vector<uint8_t> pageKinds;
    // The non-empty entries, in page number order.
    std::vector<SSavedPage> pages;
    // The page numbers the pages' slots hold, noted while each page was read and checked
    // against the kinds once the whole table is known.
    std::vector<SPageReference> references;
    // Function values are renumbered through these names (from version 6 only).
    bool renumberFunctions = false;
    std::vector<std::string> functionNames;
    // Filled by CheckSnapshot: the call records, bottom first (no page pointers yet).
    std::vector<SFrameRecord> frames;

    int32_t PageCount() const { return static_cast<int32_t>(pageKinds.size()); }
    bool HasPage(int32_t number) const {
        return static_cast<uint64_t>(number) < pageKinds.size() && pageKinds[number] != kNoPage;
    }
    bool HasPage(int32_t number, uint32_t kind) const {
        return static_cast<uint64_t>(number) < pageKinds.size() && pageKinds[number] == kind;
    }
};
