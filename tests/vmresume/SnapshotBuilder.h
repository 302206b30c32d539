// Snapshot files made field by field, of versions 0 to 8, for the reader's tests: a small
// model of a program standing at the start of its main function, which a test breaks. The
// layout of the positions, the stacks and the counts follows the version; the fields of
// the page kinds are the test's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A page record: kind, count, the kind's own fields as raw bytes, type codes, data.
struct SModelPage {
    int32_t kind = -1; // -1: an empty entry
    int32_t refCount = 1;
    std::string fields; // what follows the count (the kind before version 1) up to the type codes
    std::vector<int32_t> types;
    bool typed = true;        // strings and arrays have no type codes
    std::string data;         // slots or text
    int64_t claimedTypes = -1; // a type count other than the codes' (-1: the codes')
    int64_t claimedSize = -1;  // a data size other than the data's (-1: the data's)
};

struct SSnapshotModel {
    int32_t version = 7;
    std::string key = "key";
    std::vector<std::string> comments;
    uint32_t commentCount = UINT32_MAX; // UINT32_MAX: the comments' count
    // Code positions: -1 or less stand alone, others name `ipFunction`.
    std::string ipFunction = "main";
    int32_t ipInside = 0;
    uint32_t checksum = 0;
    std::vector<int32_t> operand;
    uint32_t operandCount = UINT32_MAX; // UINT32_MAX: the cells' count
    std::vector<int32_t> localPages{-1, 2};
    std::vector<int32_t> callKinds{4, 0};
    std::vector<int32_t> methodObjects;
    std::vector<int32_t> returns{-1}; // positions inside main when not negative
    int32_t globalPage = 0;
    uint32_t skippedPairs = 0;
    uint32_t pageCount = UINT32_MAX; // UINT32_MAX: the records' count
    std::vector<SModelPage> pages;
    uint32_t nameCount = UINT32_MAX;
    std::vector<std::string> names{"main"};

    // Globals int 3, string page 1 "text", function value 0 (27); main's local page 2.
    static SSnapshotModel AtStartOfMain(uint32_t mainChecksum);
    std::string Bytes() const;
};

// Pieces of a snapshot's bytes: a NUL-ended string, a little-endian int32.
std::string CString(const std::string& text);
std::string Int32(int32_t value);
