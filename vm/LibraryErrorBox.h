// LibraryErrorBox: the VM library's plain message box, topmost, captioned "Quennic".
#pragma once

// The owner window of every box of the library (null before the VM is initialised).
void SetLibraryOwnerWindow(void* window);

// Formats like FormatString (CP932 format and arguments) and shows the
// box. Always false, so callers can `return LibraryErrorBox(...)`.
bool LibraryErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
