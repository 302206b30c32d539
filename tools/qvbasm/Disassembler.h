// The disassembler: a code file's chunks printed back as assembler source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CodeFileReader.h"

// The text assembles to the same body. False with a reason for a file that the text
// cannot describe (a chunk tag that appears twice).
bool Disassemble(const SCodeFileContents& contents, std::string& text, std::string& error);

// From the bytes of code.qvb.
bool DisassembleCodeFile(const std::vector<uint8_t>& file, std::string& text, std::string& error);
