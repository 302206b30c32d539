// ErrorBox through the platform's message box (which also writes the headless log).
#include "ErrorBox.h"

#include "FormatString.h"
#include "MessageBox.h"

#include <cstdarg>
#include <string>

namespace {

void* owner = nullptr;
// Built on first use, so a caption set or a box shown while other files' static objects are still
// being constructed finds a live string.
std::string& Caption() {
    static std::string caption;
    return caption;
}

} // namespace

bool ErrorBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatStringV(format, arguments);
    va_end(arguments);

    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = Caption();
    request.text = text;
    request.buttons = platform::MessageBoxButtons::Ok;
    platform::ShowMessageBox(request);
    return false;
}

// Reads neither `owner` nor Caption(), so the process-wide settings leave these boxes alone. The
// caller keeps the duty to va_end `arguments` and must not read from it again after this call.
bool CaptionedErrorBoxV(const char* caption, const char* format, va_list arguments) {
    const std::string text = FormatStringV(format, arguments);
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.buttons = platform::MessageBoxButtons::Ok;
    platform::ShowMessageBox(request);
    return false;
}

void SetErrorBoxOwner(void* window) {
    owner = window;
}

void SetErrorBoxCaption(const char* caption) {
    // Assigning a null pointer to std::string is undefined, so null becomes the empty caption.
    Caption() = caption ? caption : "";
}
