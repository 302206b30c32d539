// Modal message boxes: an SDL box when a display is there, else the headless log.
//
// Headless (ORBISK_HEADLESS=1, or no display to show a box on), the box is answered at
// once by ORBISK_MSGBOX_ANSWER (ok, cancel, yes, no) or else by its default button.
// Whenever ORBISK_MSGBOX_LOG names a file ("-" for stderr), every box first appends one
// line "caption<TAB>text" in UTF-8 with line breaks written as \n, flushed.
#pragma once

#include <string_view>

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

// Appends one line to the message-box log (when ORBISK_MSGBOX_LOG is set); dialogs that
// are not message boxes log through this too.
void LogDialog(std::string_view captionCp932, std::string_view textCp932);

// True when ORBISK_HEADLESS=1.
bool IsHeadless();

} // namespace platform
