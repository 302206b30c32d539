// The error dialog's texts and its message-box view.
#include "ErrorDialog.h"

#include "Encoding.h"
#include "MessageBox.h"

using platform::SystemText;

namespace {
constexpr const char* kDialogCaption = "Quellorｴﾗｰ";
constexpr const char* kCallStackHeading = "\n\n関数呼び出しスタック:\n";

// Holds no state of its own: everything shown and answered passes through the CErrorDlg given to
// Run.
class CMessageBoxErrorDialogView final : public IErrorDialogView {
  public:
    void Run(CErrorDlg& dialog, void* ownerWindow) override {
        // The box shows what the copy button would copy.
        const std::string text = ErrorDialogClipboardText(dialog);
        platform::MessageBoxRequest request;
        request.owner = ownerWindow;
        request.caption = SystemText(kDialogCaption);
        request.text = text;
        request.warningIcon = true;
        if (dialog.continueEnabled) {
            request.buttons = platform::MessageBoxButtons::OkCancel;
            request.defaultButton = 1; // stop, as the dialog's default button
        }
        const platform::MessageBoxAnswer answer = platform::ShowMessageBox(request);
        // Both conditions count: with continueEnabled false, even an Ok answer gives Stop, so a
        // fatal error can't be continued from here.
        dialog.result = dialog.continueEnabled && answer == platform::MessageBoxAnswer::Ok
                            ? CErrorDlg::Continue
                            : CErrorDlg::Stop;
        // The box has no skip control, so a value left by the caller is cleared.
        dialog.skipTicked = false;
    }
};
} // namespace

// Message "E" with names f and g gives "E", the heading, then "f" and "g", each ended by a line
// feed. An empty call stack still leaves the heading.
std::string ErrorDialogClipboardText(const CErrorDlg& dialog) {
    std::string text = dialog.message;
    text.append(SystemText(kCallStackHeading));
    for (const std::string& name : dialog.callStack)
        text.append(name).push_back('\n');
    return text;
}

IErrorDialogView& MessageBoxErrorDialogView() {
    static CMessageBoxErrorDialogView view;
    return view;
}
