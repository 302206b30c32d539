// LibraryErrorBox: the library's owner window and the box itself.
#include "LibraryErrorBox.h"

#include "FormatString.h"
#include "MessageBox.h"

#include <cstdarg>
#include <string>

namespace {
// Formats a printf-style message and shows it in a message box whose owner is the window last
// given to SetLibraryOwnerWindow.
void* g_ownerWindow = nullptr;
} // namespace

void SetLibraryOwnerWindow(void* window) { g_ownerWindow = window; }

bool LibraryErrorBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatStringV(format, arguments);
    va_end(arguments);

    platform::MessageBoxRequest request;
    // The owner is read for each box, so a new window applies from the next one.
    request.owner = g_ownerWindow;
    request.caption = "Quennic";
    request.text = text;
    platform::ShowMessageBox(request);
    return false;
}
