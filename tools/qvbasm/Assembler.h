// The assembler: readable source text into the pieces of a code file and its debug file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CodeFileWriter.h"

struct SAssembly {
    std::vector<SBodyPiece> pieces;
    SContainerOverrides container;
    uint32_t debugVersion = 2;
    uint32_t debugKey = 0; // the code file's key unless the source names another
};

// The syntax is described in README.md. On failure `error` holds "line N: reason".
bool Assemble(std::string_view source, SAssembly& assembly, std::string& error);

// Source text straight to the bytes of code.qvb.
bool AssembleCodeFile(std::string_view source, std::vector<uint8_t>& file, std::string& error);
