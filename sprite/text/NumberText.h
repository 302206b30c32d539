// NumberText: a number written in full-width or half-width digits, padded to a width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The digits of `value`, signed, padded in front to `width` characters (-1: no padding)
// with zeros (the sign then first) or spaces; CP932. Nothing when the text would not fit
// a VM string.
std::optional<std::string> NumberText(int32_t value, int32_t width, bool zeroPad, bool fullWidth);
