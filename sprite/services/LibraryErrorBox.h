// LibraryErrorBox: the sprite engine's own box for failures that are not argument errors.
#pragma once

// Formats printf-style (CP932) and shows an OK box captioned with the library's name,
// without owner window. Always false.
bool LibraryErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
