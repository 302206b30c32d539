// Modal message boxes: a toolkit window of our own when a display is there (drawn by
// platform/ui, which implements ShowMessageBox), else the headless log.
//
// Headless (ORBISK_HEADLESS=1), the box is answered at once by ORBISK_MSGBOX_ANSWER (ok,
// cancel, yes, no) or else by its default button. A box that cannot be shown for want of
// a display writes its caption and text to stderr and is answered the same way.
// Whenever ORBISK_MSGBOX_LOG names a file ("-" for stderr), every box first appends one
// line "caption<TAB>text" in UTF-8 with line breaks written as \n, flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    void* owner = nullptr;          // the owner window (platform window handle) or null
    std::string_view caption;       // CP932
    std::string_view text;          // CP932
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    int defaultButton = 0;          // index into the buttons, left to right
    bool warningIcon = false;
};

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);

struct MessageBoxButton {
    MessageBoxAnswer answer;
    const char* label;      // UTF-8
    const char* answerName; // as written in ORBISK_MSGBOX_ANSWER
    int32_t commandId;      // the dialog command the button sends
};

// The buttons of a box, left to right.
std::vector<MessageBoxButton> MessageBoxButtonsOf(MessageBoxButtons buttons);
// The request's default button, a valid index.
size_t MessageBoxDefaultIndex(const MessageBoxRequest& request);
// The answer of a box that nobody sees: ORBISK_MSGBOX_ANSWER when it names one of the
// box's buttons, else the default button.
MessageBoxAnswer AnswerUnseenBox(const MessageBoxRequest& request);

// Appends one line to the message-box log (when ORBISK_MSGBOX_LOG is set); dialogs that
// are not message boxes log through this too.
void LogDialog(std::string_view captionCp932, std::string_view textCp932);

// True when ORBISK_HEADLESS=1.
bool IsHeadless();

} // namespace platform
