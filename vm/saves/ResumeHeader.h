// The head of a resume save: "RSM", the version, the key and (from version 7) the comment list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CByteReader;
class CByteWriter;

inline constexpr int32_t kResumeVersion = 7;

bool AppendResumeString(CByteWriter& writer, std::string_view text);
// "RSM", version 7, the key and the comments.
bool AppendResumeHeader(CByteWriter& writer, std::string_view key, const std::vector<std::string>& comments);

// Reads "RSM", the version and the key. A missing "RSM" fails silently; with `showBoxes`
// a version of 8 or more and a key other than `key` show their boxes before failing.
bool ReadResumeHeader(CByteReader& reader, std::string_view key, bool showBoxes, int32_t& version);
// A count, then that many NUL-ended strings, the count checked against what remains.
bool ReadStringList(CByteReader& reader, std::vector<std::string>& strings);
