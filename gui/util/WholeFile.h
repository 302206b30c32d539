// Reading a whole file and writing debugger lines: the GUI engine's small file services.
#pragma once

#include <string>
#include <string_view>

// The file's bytes in `out`. False (out empty) when it cannot be opened or read whole;
// an empty file gives true with out empty.
bool ReadWholeFile(std::string_view path, std::string& out);

// One printf-style line to the debugger output, cut at 16383 bytes.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
