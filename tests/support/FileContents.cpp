// Whole test files: bytes written and read back, and text files read line by line.
#include "FileContents.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <system_error>

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored; // a missing folder shows as the failed write below
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered and marks the stream failed if that fails, so the
    // check must come after it.
    file.close();
    if (!file) ADD_FAILURE() << "cannot write " << path;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An empty file gives an empty string, not nullopt; only a file that cannot be opened gives
// nullopt.
std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// A missing file and an empty one look the same here; ReadFileIfPresent tells them apart.
std::string ReadFileBytes(const std::filesystem::path& path) {
    return ReadFileIfPresent(path).value_or(std::string());
}

std::vector<uint8_t> ReadFileByteValues(const std::filesystem::path& path) {
    const std::string bytes = ReadFileBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::string> ReadFileLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    // A last line without a line end still counts, and a final line end adds no empty line: "a\nb"
    // and "a\nb\n" both give two lines.
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
