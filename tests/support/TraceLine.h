// Trace lines that test libraries append to a file named by an environment variable.
// A test reads them back to learn, in order, what the program under test did to them.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Appends the formatted text and a line end to the file named by `fileVariable`, in one
// write so that lines of several libraries or processes never mix; nothing when the
// variable is not set. Lines longer than 510 bytes are cut.
__attribute__((format(printf, 2, 3))) inline void AppendTraceLine(const char* fileVariable,
                                                                  const char* format, ...) {
    const char* path = std::getenv(fileVariable);
    if (!path) return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (length > static_cast<int>(sizeof line) - 2) length = sizeof line - 2;
    line[length] = '\n';
    int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) return;
    ssize_t written = write(file, line, static_cast<size_t>(length) + 1);
    (void)written;
    close(file);
}
