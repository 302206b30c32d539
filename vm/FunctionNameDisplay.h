// FormatFunctionName: the call-stack display form of a stored function name.
#pragma once

#include <string>
#include <string_view>

// "Class@Method" -> "Class::Method"; "Class@0" / "@1" / "@2" -> "Class::Class",
// "Class::~Class", "Class::!Class". Shift-JIS pairs are copied whole, so a second byte
// 0x40 is no separator. At most 4095 bytes.
std::string FormatFunctionName(std::string_view storedName);
