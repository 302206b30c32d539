// Message boxes through SDL, answered from the environment when nobody can see them.
#include "MessageBox.h"

#include "AsciiCase.h"
#include "Encoding.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

struct ButtonInfo {
    MessageBoxAnswer answer;
    const char* label;      // UTF-8
    const char* answerName; // as written in ORBISK_MSGBOX_ANSWER
};

constexpr ButtonInfo kOk{MessageBoxAnswer::Ok, "OK", "ok"};
constexpr ButtonInfo kCancel{MessageBoxAnswer::Cancel, "キャンセル", "cancel"};
constexpr ButtonInfo kYes{MessageBoxAnswer::Yes, "はい", "yes"};
constexpr ButtonInfo kNo{MessageBoxAnswer::No, "いいえ", "no"};

std::vector<ButtonInfo> ButtonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::OkCancel:
        return {kOk, kCancel};
    case MessageBoxButtons::YesNo:
        return {kYes, kNo};
    case MessageBoxButtons::YesNoCancel:
        return {kYes, kNo, kCancel};
    case MessageBoxButtons::Ok:
        break;
    }
    return {kOk};
}

// One log field: line breaks and tabs written as escapes, so a box is always one line.
std::string LogField(std::string_view cp932) {
    std::string text = Cp932ToUtf8(cp932);
    std::string field;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF: the LF writes \n
        if (c == '\n')
            field += "\\n";
        else if (c == '\r')
            field += "\\r";
        else if (c == '\t')
            field += "\\t";
        else
            field += c;
    }
    return field;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

MessageBoxAnswer HeadlessAnswer(const std::vector<ButtonInfo>& buttons, size_t defaultIndex) {
    if (const char* wanted = std::getenv("ORBISK_MSGBOX_ANSWER")) {
        for (const ButtonInfo& button : buttons)
            if (EqualsIgnoringAsciiCase(wanted, button.answerName)) return button.answer;
    }
    return buttons[defaultIndex].answer;
}

// The SDL box; false when SDL cannot show one (no display).
bool ShowSdlBox(const MessageBoxRequest& request, const std::vector<ButtonInfo>& buttons, size_t defaultIndex,
                MessageBoxAnswer& answer) {
    std::vector<SDL_MessageBoxButtonData> data;
    bool hasCancel = false;
    for (const ButtonInfo& button : buttons)
        hasCancel = hasCancel || button.answer == MessageBoxAnswer::Cancel;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == defaultIndex) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Escape answers Cancel, or OK in a box that has nothing else.
        if (buttons[i].answer == MessageBoxAnswer::Cancel || (!hasCancel && buttons.size() == 1))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, static_cast<int>(i), buttons[i].label});
    }
    std::string caption = Cp932ToUtf8(request.caption);
    std::string text = Cp932ToUtf8(request.text);
    SDL_MessageBoxData box{};
    box.flags = (request.warningIcon ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = static_cast<SDL_Window*>(request.owner);
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
    if (pressed >= 0 && static_cast<size_t>(pressed) < buttons.size())
        answer = buttons[pressed].answer;
    else
        answer =
            hasCancel ? MessageBoxAnswer::Cancel : buttons[defaultIndex].answer; // closed without a button
    return true;
}

} // namespace

bool IsHeadless() {
    const char* value = std::getenv("ORBISK_HEADLESS");
    return value && std::string_view(value) == "1";
}

void LogDialog(std::string_view captionCp932, std::string_view textCp932) {
    const char* log = std::getenv("ORBISK_MSGBOX_LOG");
    if (!log || !log[0]) return;
    std::string line = LogField(captionCp932) + '\t' + LogField(textCp932) + '\n';
    if (std::string_view(log) == "-") {
        WriteAll(STDERR_FILENO, line);
        return;
    }
    // Opened and closed for each line, so the line is on disk before the box is answered.
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    WriteAll(fd, line);
    close(fd);
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    LogDialog(request.caption, request.text);
    std::vector<ButtonInfo> buttons = ButtonsOf(request.buttons);
    size_t defaultIndex =
        request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < buttons.size()
            ? static_cast<size_t>(request.defaultButton)
            : 0;
    MessageBoxAnswer answer;
    if (!IsHeadless() && ShowSdlBox(request, buttons, defaultIndex, answer)) return answer;
    return HeadlessAnswer(buttons, defaultIndex);
}

} // namespace platform
