// Developer output to stderr.
#include "DebugOutput.h"

#include "Encoding.h"

#include <string>
#include <unistd.h>

namespace platform {

void DebugOutput(const char* cp932Text) {
    std::string line = Cp932ToUtf8(cp932Text ? cp932Text : "");
    // Callers often end their text with a line break of their own.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    line += '\n';
    // One write, so that lines from several threads do not interleave.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

} // namespace platform
