// "ScreenshotSaveType.sav": the file type the last screenshot was saved as.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view kScreenshotSaveTypeFile = "ScreenshotSaveType.sav";

// Folder ends in a backslash. The stored type (0 BMP, 1 JPEG) into `type`; false, and
// `type` unchanged, for a missing file, another tag or version, or another type.
bool ReadScreenshotSaveType(std::string_view folder, int32_t& type, std::string_view fileName);
bool WriteScreenshotSaveType(std::string_view folder, std::string_view fileName, int32_t type);
// The stored type, or 0.
int32_t GetScreenshotSaveType(std::string_view folder, std::string_view fileName);
