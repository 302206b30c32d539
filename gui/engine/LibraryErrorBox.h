// LibraryErrorBox: the GUI engine's own box, captioned with the library's name.
#pragma once

// Formats printf-style (CP932) and shows an OK box captioned "Lorrow.dll" without owner
// window. Always false.
bool LibraryErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
