// The contents of a global or group save file: what a save collects and a load reads back.
#pragma once

#include <cstdint>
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

// One last-dimension array of an array record: its elements' saved values. The file
// pairs each value with the element type code, which loading does not use.
struct SSaveArrayLeaf {
    int32_t elementType = 0;
    std::vector<int32_t> values;
};

// An array: its rank, the dimension sizes (the innermost first, each the count of the
// last array met at that level), and its last-dimension arrays in walk order.
//
// Sub-arrays of different lengths: each leaf carries its own count, so the lengths of the
// last dimension always come back, and so does a rank-2 array. From rank 3 the counts of
// the middle arrays are only the dimension sizes; when they differ (or a middle array is
// empty) the record also carries `upperCounts`: the element count of every array above
// the last dimension, outermost first, in walk order, written in a section after the five
// that the format has (a reader of the five sections alone passes over it).
struct SSaveArrayRecord {
    int32_t rank = 0;
    std::vector<int32_t> dims;
    std::vector<SSaveArrayLeaf> leaves;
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
};
