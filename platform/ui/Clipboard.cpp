// The clipboard through SDL, or the headless process's own text.
#include "Clipboard.h"

#include "ToolkitWindow.h"

#include "MessageBox.h"

namespace platform::ui {
namespace {

// Both functions ask IsHeadless first, so a headless process reads back the text it stored itself
// and leaves SDL's video alone.
std::string& HeadlessClipboard() {
    static std::string text;
    return text;
}

} // namespace

bool SetClipboardText(std::string_view utf8) {
    if (IsHeadless()) {
        HeadlessClipboard() = utf8;
        return true;
    }
    return StartVideo() && SDL_SetClipboardText(std::string(utf8).c_str()) == 0;
}

std::string ClipboardText() {
    if (IsHeadless()) return HeadlessClipboard();
    if (!StartVideo()) return {};
    char* text = SDL_GetClipboardText();
    // SDL hands over an allocated string, so it is copied before SDL_free; null becomes empty
    // text.
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

} // namespace platform::ui
