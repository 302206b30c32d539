// Whole test files: bytes written and read back, and text files read line by line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Replaces the file with `bytes`, making the folders above it; a failure fails the test.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The same for bytes held as numbers.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Every byte of the file; nullopt when it cannot be opened.
std::optional<std::string> ReadFileIfPresent(const std::filesystem::path& path);
// Every byte of the file; empty when it cannot be opened.
std::string ReadFileBytes(const std::filesystem::path& path);
// The same as numbers, for tests that compare or change single bytes.
std::vector<uint8_t> ReadFileByteValues(const std::filesystem::path& path);

// The lines of a text file (a log or a trace) without their line ends; none when it is missing.
std::vector<std::string> ReadFileLines(const std::filesystem::path& path);
