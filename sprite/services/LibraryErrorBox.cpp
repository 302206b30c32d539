// LibraryErrorBox through the shared captioned box.
#include "LibraryErrorBox.h"

#include "ErrorBox.h"

bool LibraryErrorBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    CaptionedErrorBoxV("Ferrimont.dll", format, arguments);
    va_end(arguments);
    return false;
}
