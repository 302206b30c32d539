// ReadWholeFile on the shared bounded file handle; DebugPrint on the platform's output.
#include "WholeFile.h"

#include "DebugOutput.h"
#include "FileHandle.h"

#include <cstdarg>
#include <cstdio>

// Fills out only after the whole file has been read, and formats debug lines in a fixed buffer on
// the stack.
bool ReadWholeFile(std::string_view path, std::string& out) {
    out.clear();
    CFileHandle file;
    if (!file.OpenRead(path)) return false;
    std::string bytes(file.GetSize(), '\0');
    // An empty file counts as read without a Read call.
    const bool read = bytes.empty() || file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file.Close();
    if (!read) return false;
    out = std::move(bytes);
    return true;
}

void DebugPrint(const char* format, ...) {
    char buffer[16384];
    va_list arguments;
    va_start(arguments, format);
    // The size passed includes the closing 0, so 16384 leaves 16383 bytes of text.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    platform::DebugOutput(buffer);
}
