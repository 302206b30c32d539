// LibraryErrorBox through the platform's message box.
#include "LibraryErrorBox.h"

#include "FormatString.h"
#include "MessageBox.h"

#include <cstdarg>

bool LibraryErrorBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    platform::MessageBoxRequest request;
    request.caption = "Ferrimont.dll";
    request.text = text;
    platform::ShowMessageBox(request);
    return false;
}
