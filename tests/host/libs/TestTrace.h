// Appends one line to the trace file named by HOST_TEST_TRACE; the test libraries
// record with it what the host did to them, in order.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((format(printf, 1, 2))) inline void TestTrace(const char* format, ...) {
    const char* path = std::getenv("HOST_TEST_TRACE");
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
