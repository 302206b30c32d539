// The development output channel: texts of a debug-mode run to the development
// environment's socket, or to the debugger output when the host knows no such window.
#include "OutputIDE.h"
#include "PomelVM.h"

#include "DebugOutput.h"
#include "IIDEWnd.h"
#include "LocalSocket.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The environment reads a text at a time and answers each; one that never answers must
// not hold the game, so the text is dropped after this long.
constexpr std::chrono::seconds kAnswerTimeout{5};

// $XDG_RUNTIME_DIR/PentarVMOutput-<handle in lower-case hex>, the name the environment
// listens on for the window handle it passed on the command line.
std::string ChannelPath(void* window) {
    const std::string folder = platform::GetRuntimeFolder();
    if (folder.empty()) return "";
    char handle[32];
    std::snprintf(handle, sizeof(handle), "%" PRIxPTR, reinterpret_cast<uintptr_t>(window));
    return folder + "/PentarVMOutput-" + handle;
}

// The size (the text's length plus its NUL) as 32-bit little-endian, the text, the NUL.
std::vector<uint8_t> Frame(const char* text) {
    const size_t length = std::strlen(text);
    const uint32_t size = static_cast<uint32_t>(length + 1);
    std::vector<uint8_t> frame{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    frame.insert(frame.end(), text, text + length + 1);
    return frame;
}

} // namespace

void CPomelVM::OutputToIDE(const char* text) {
    if (!IsDebugMode()) return;
    if (!text) text = "";
    if (void* window = ideWindow_ ? ideWindow_->GetHWND() : nullptr) {
        // A channel that cannot be reached drops the text: the environment asked for its
        // window, so the debugger output would be the wrong place.
        platform::SendAndAwaitAnswer(ChannelPath(window), Frame(text), kAnswerTimeout);
        return;
    }
    platform::DebugOutput(text);
}

void SOutputIDE::Output(const char* text) {
    vm.OutputToIDE(text);
}
