// Reading a code file for the disassembler: container, body and chunks, all checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CodeFileParser.h"

struct SCodeFileContents {
    std::vector<SCodeChunk> chunks; // in file order
};

// False with a reason for a file that the loader would refuse.
bool ReadCodeFile(const std::vector<uint8_t>& file, SCodeFileContents& contents, std::string& error);
