// The contents of a global or group save file: what a save collects and a load reads back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A global or a structure member: its type code, its saved value (see CGlobalResume) and
// its name. `extra` is the globals page's count at saving; it is written for globals only
// and never used.
struct SSaveValueEntry {
    int32_t type = 0;
    int32_t value = 0;
    int32_t extra = 0;
    std::string name;
};

// The root record (the globals) or a structure's record; entries index the global entries
// (root) or the member entries (structure).
struct SSaveObjectRecord {
    int32_t kind = 0;
    std::string name;
    std::vector<int32_t> entries;
};

// One last-dimension array of an array record: its elements' saved values, `count` of
// them from `first` in SGlobalSaveData::leafValues. The file pairs each value with the
// element type code, which loading does not use.
struct SSaveArrayLeaf {
    int32_t elementType = 0;
    int32_t first = 0;
    int32_t count = 0;
};

// An array: its rank, the dimension sizes (the innermost first, each the count of the
// last array met at that level), and its last-dimension arrays in walk order, `leafCount`
// of them from `firstLeaf` in SGlobalSaveData::leaves.
//
// Sub-arrays of different lengths: each leaf carries its own count, so the lengths of the
// last dimension always come back, and so does a rank-2 array. From rank 3 the counts of
// the middle arrays are only the dimension sizes; when they differ (or a middle array is
// empty) the record also carries `upperCounts`: the element count of every array above
// the last dimension, outermost first, in walk order, written in a section after the five
// that the format has (a reader of the five sections alone passes over it).
struct SSaveArrayRecord {
    // A file may give a greater rank; its record is read but cannot be restored.
    static constexpr int32_t kMaxRank = 4;
    int32_t rank = 0;
    std::array<int32_t, kMaxRank> dims{}; // the first sizes the file gives
    int32_t firstLeaf = 0;
    int32_t leafCount = 0;
    bool hasUpperCounts = false;
    std::vector<int32_t> upperCounts;
};

struct SGlobalSaveData {
    static constexpr int32_t kMagic = 1000;
    static constexpr int32_t kRootKind = 1000;
    static constexpr int32_t kStructKind = 13;
    static constexpr int32_t kVersion = 5;   // the version written
    static constexpr int32_t kOldVersion = 4; // read too: no group name after the header

    int32_t version = kVersion;
    int32_t declaredGlobals = 0; // every global the program declares, also for a group save
    std::string groupName;       // empty for a global save
    std::vector<SSaveObjectRecord> objects;
    std::vector<SSaveValueEntry> globals;
    std::vector<std::string> strings;
    std::vector<SSaveArrayRecord> arrays;
    std::vector<SSaveValueEntry> members;
    // What the array records hold, in one place for all of them.
    std::vector<SSaveArrayLeaf> leaves;
    std::vector<int32_t> leafValues;

    const SSaveArrayLeaf& Leaf(const SSaveArrayRecord& array, int32_t index) const {
        return leaves[static_cast<size_t>(array.firstLeaf + index)];
    }
    std::span<const int32_t> Values(const SSaveArrayLeaf& leaf) const {
        return {leafValues.data() + leaf.first, static_cast<size_t>(leaf.count)};
    }
};
