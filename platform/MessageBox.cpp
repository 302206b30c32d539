// The message-box log and the answers of boxes nobody sees.
#include "MessageBox.h"

#include "AsciiCase.h"
#include "Encoding.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Each box kind maps to a fixed list of buttons, and a box that nobody sees is answered from that
// list. MessageBoxButtonsOf is the one source of the button order: both the default index and the
// unseen answer are taken from it, so they cannot disagree. Environment variables steer the rest
// and are read anew at each call: whether the run is headless, where LogDialog writes, and which
// button is wanted.
constexpr MessageBoxButton kOk{MessageBoxAnswer::Ok, "OK", "ok", 1};
constexpr MessageBoxButton kCancel{MessageBoxAnswer::Cancel, "キャンセル", "cancel", 2};
constexpr MessageBoxButton kYes{MessageBoxAnswer::Yes, "はい", "yes", 6};
constexpr MessageBoxButton kNo{MessageBoxAnswer::No, "いいえ", "no", 7};

// One log field: line breaks and tabs written as escapes, so a box is always one line.
std::string LogField(std::string_view cp932) {
    // In UTF-8 a byte below 0x80 is always a whole character, so the scan can go byte by byte.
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

// Logging is best effort: an error ends the write quietly and the caller is not told.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

} // namespace

bool IsHeadless() {
    const char* value = std::getenv("ORBISK_HEADLESS");
    // Only the exact value "1" counts; "true" or "01" does not.
    return value && std::string_view(value) == "1";
}

void LogDialog(std::string_view captionCp932, std::string_view textCp932) {
    const char* log = std::getenv("ORBISK_MSGBOX_LOG");
    // Unset and empty both turn the log off.
    if (!log || !log[0]) return;
    // LogField leaves no raw tab or line feed, so the first tab always parts caption from text.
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

std::vector<MessageBoxButton> MessageBoxButtonsOf(MessageBoxButtons buttons) {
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
    // Reached for Ok and for a value outside the enumeration, so the list is never empty and index
    // 0 always exists.
    return {kOk};
}

size_t MessageBoxDefaultIndex(const MessageBoxRequest& request) {
    const size_t count = MessageBoxButtonsOf(request.buttons).size();
    // An index the box does not have falls back to the first button: 2 is kept for YesNoCancel but
    // becomes 0 for YesNo.
    return request.defaultButton >= 0 && static_cast<size_t>(request.defaultButton) < count
               ? static_cast<size_t>(request.defaultButton)
               : 0;
}

MessageBoxAnswer AnswerUnseenBox(const MessageBoxRequest& request) {
    const std::vector<MessageBoxButton> buttons = MessageBoxButtonsOf(request.buttons);
    // A wanted name that this box lacks, such as "yes" for an OK box, falls through to the default
    // button.
    if (const char* wanted = std::getenv("ORBISK_MSGBOX_ANSWER")) {
        for (const MessageBoxButton& button : buttons)
            if (EqualsIgnoringAsciiCase(wanted, button.answerName)) return button.answer;
    }
    return buttons[MessageBoxDefaultIndex(request)].answer;
}

} // namespace platform
