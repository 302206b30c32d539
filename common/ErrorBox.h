// ErrorBox: the one place where the system shows a failure to the user.
#pragma once

#include <cstdarg>

// Formats like FormatString and shows the text in an OK box with the owner window and
// the caption set at the time of the call. Always false, so that a failing function
// can return ErrorBox(...) as its own result.
bool ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows the formatted text in an OK box without owner under the given caption: the
// libraries' own boxes, which carry the library's name. Always false.
bool CaptionedErrorBoxV(const char* caption, const char* format, va_list arguments);

// Process-wide (for the deliverable that links this library): start-up sets the main
// window and the game name; until then a box has no owner and an empty caption.
void SetErrorBoxOwner(void* window);
void SetErrorBoxCaption(const char* caption);
