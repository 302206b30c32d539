// Parsing the unpacked body of a code file into its chunks, every read bounded by the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CodeFileFormat.h"
#include "ProgramImage.h"

// One chunk as stored; the members its tag uses are filled, the others stay empty.
struct SCodeChunk {
    ChunkTag tag = ChunkTag::CODE;
    int32_t count = 0;                        // the count as stored (table chunks)
    int32_t value = 0;                        // MAIN, MSGF, OJMP, GVER, VERS, KEYC (bits)
    uint32_t skippedWord = 0;                 // FNCT's leading word
    std::vector<uint8_t> bytes;               // CODE
    std::vector<std::string> texts;           // MSG0, STR0, FNAM, OBJG
    std::vector<SFunction> functions;         // FUNC, FNCT
    std::vector<SStructure> structures;       // STRT (member maps not built)
    std::vector<SGlobalVariable> globals;     // GLOB
    std::vector<SInitialValue> initialValues; // GSET
    std::vector<SHllLibrary> libraries;       // HLL0
    std::vector<SSwitch> switches;            // SWI0 (cases only, maps not built)
    std::vector<SLabel> labels;               // SLBL
};

enum class CodeParseError {
    None,
    Truncated,          // a tag or a chunk's content runs past the body's end
    UnknownTag,         // `tag` holds the four letters
    BadVersion,         // `value` holds the VERS value
    NegativeAddress,    // a function record's code address is negative
    BadInitialValueType // `value` holds the type code
};

struct SCodeParseFailure {
    CodeParseError error = CodeParseError::None;
    std::string tag;
    int32_t value = 0;
};

// Reads every chunk of the body in order. Records whose layout depends on the format
// version use the version of the last VERS chunk before them (0 at the start).
bool ParseCodeBody(const uint8_t* body, size_t size, std::vector<SCodeChunk>& chunks, SCodeParseFailure& failure);
