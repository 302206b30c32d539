// CErrorDlg: the run-time error dialog's contents and answer, and the views that show it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the dialog shows and what the user answered. Lives on the stack of the error
// that shows it.
struct CErrorDlg {
    enum Result { Stop = 0, Continue = 1 };

    void SetMessage(std::string_view text) { message.assign(text); }

    int result = Stop;
    std::string message;                // CP932, line feeds as they are
    std::vector<std::string> callStack; // display names, the current function first
    bool continueEnabled = true;        // false for fatal errors
    bool skipTicked = false;            // "skip this error from now on", read on continue
};

// What the copy button puts on the clipboard: the message, the call-stack heading and one
// line per name.
std::string ErrorDialogClipboardText(const CErrorDlg& dialog);

// Shows the dialog modally and fills in `result` and `skipTicked`.
class IErrorDialogView {
  public:
    virtual void Run(CErrorDlg& dialog, void* ownerWindow) = 0;
};

// The message the edit control shows: every line feed as carriage return and line feed,
// two-byte characters copied whole.
std::string ErrorDialogEditText(std::string_view message);

// The dialog in its own window (headless: its line of the message-box log, the answer
// from ORBISK_MSGBOX_ANSWER); the message-box view when no window can be made.
IErrorDialogView& WindowErrorDialogView();

// A message box with the message and the call stack. Continuable errors offer OK
// (continue) and Cancel (stop, the default); the skip box is never ticked.
IErrorDialogView& MessageBoxErrorDialogView();
