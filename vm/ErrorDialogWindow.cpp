// The error dialog's own window: the dialog resource's controls on the toolkit's dialog
// runner, its handlers, and the message-box view when no window can be made.
#include "ErrorDialog.h"

#include "Clipboard.h"
#include "DialogRunner.h"

#include "Encoding.h"

using platform::SystemText;
using namespace platform::ui;

namespace {

constexpr int32_t kCallStackList = 1001;
constexpr int32_t kStopButton = 1002;
constexpr int32_t kMessageEdit = 1003;
constexpr int32_t kContinueButton = 1004;
constexpr int32_t kCopyButton = 1005;
constexpr int32_t kSkipBox = 1006;

// CErrorDlg holds CP932, so its texts pass through here before they go to the controls or the
// clipboard.
std::string Utf8(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// The dialog resource: 263 x 165 dialog units, no close box.
DialogTemplate ErrorDialogLayout() {
    DialogTemplate layout;
    layout.caption = "Quellorｴﾗｰ";
    layout.width = 263 * kDialogUnitX;
    layout.height = 165 * kDialogUnitY;
    layout.closeBox = false;
    layout.controls = {
        DialogControl(-1, ControlKind::Static, "関数呼び出しｽﾀｯｸ", 5, 60, 55, 8),
        DialogControl(kCallStackList, ControlKind::ListBox, "", 5, 70, 155, 50),
        DialogControl(kStopButton, ControlKind::DefaultButton, "停止", 217, 144, 40, 14),
        DialogControl(kMessageEdit, ControlKind::ReadOnlyMultiLineEdit, "", 5, 5, 255, 50),
        DialogControl(kContinueButton, ControlKind::Button, "続行", 172, 144, 40, 14),
        DialogControl(kCopyButton, ControlKind::Button, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 102, 144, 65, 14),
        DialogControl(kSkipBox, ControlKind::CheckBox, "次回以降このｴﾗｰはｽｷｯﾌﾟする", 6, 126, 106, 10),
    };
    layout.okSide = kContinueButton;
    layout.cancelSide = kStopButton;
    return layout;
}

class ErrorDialogHandler final : public DialogHandler {
  public:
    // Keeps a reference, not a copy: the CErrorDlg must outlive the handler, and the skip answer
    // is written straight into it.
    explicit ErrorDialogHandler(CErrorDlg& error) : error_(error) {}

    // Fills the controls from the CErrorDlg. A fatal error disables the continue button, and
    // call-stack lines keep their order, the current function first.
    void OnInitDialog(Dialog& dialog) override {
        if (!error_.continueEnabled) dialog.Enable(kContinueButton, false);
        dialog.SetText(kMessageEdit, Utf8(ErrorDialogEditText(error_.message)));
        for (const std::string& name : error_.callStack)
            dialog.AddLine(kCallStackList, Utf8(name));
        dialog.SetFocus(kStopButton);
    }

    void OnCommand(Dialog& dialog, int32_t id) override {
        switch (id) {
        // Cancel shares the stop path and leaves skipTicked alone, so it keeps the false that Run
        // set beforehand.
        case kIdCancel:
        case kStopButton:
            dialog.End(CErrorDlg::Stop);
            break;
        case kContinueButton:
            // The box is read while the dialog is still open, and only on continue: a tick
            // followed by stop is dropped.
            error_.skipTicked = dialog.IsChecked(kSkipBox);
            dialog.End(CErrorDlg::Continue);
            break;
        case kCopyButton:
            // A clipboard that cannot be had copies nothing; the dialog stays open.
            SetClipboardText(Utf8(ErrorDialogClipboardText(error_)));
            break;
        default:
            break;
        }
    }

  private:
    CErrorDlg& error_;
};

class CWindowErrorDialogView final : public IErrorDialogView {
  public:
    void Run(CErrorDlg& error, void* ownerWindow) override {
        Dialog dialog(ErrorDialogLayout());
        // The log texts are set before RunDialog and stay in the system encoding, unlike the
        // control texts, which are converted to UTF-8.
        dialog.Layout().logCaption = SystemText("Quellorｴﾗｰ");
        dialog.Layout().logText = ErrorDialogClipboardText(error);
        ErrorDialogHandler handler(error);
        error.skipTicked = false;
        // The value is what the handler passed to End, 0 for Stop or 1 for Continue; a negative
        // one means no dialog was made.
        const int32_t result = RunDialog(dialog, handler, ownerWindow);
        // A dialog that cannot be made must not count as continue: the box asks instead.
        if (result < 0) {
            // The box view fills in result and skipTicked itself. Returning here keeps the line
            // below from turning its answer into Stop, as a negative result is not Continue.
            MessageBoxErrorDialogView().Run(error, ownerWindow);
            return;
        }
        error.result = result == CErrorDlg::Continue ? CErrorDlg::Continue : CErrorDlg::Stop;
    }
};

} // namespace

std::string ErrorDialogEditText(std::string_view message) {
    std::string text;
    // Room for one added carriage return per eight bytes: 80 bytes reserve 90, enough for ten line
    // feeds. With more, the string simply grows.
    text.reserve(message.size() + message.size() / 8);
    for (size_t i = 0; i < message.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(message[i]);
        // Asking for the character length keeps a second byte from being examined on its own. The
        // pair 0x83 0x5C is copied as two bytes, and the extra ++i steps over the second. "A\nB"
        // becomes "A\r\nB".
        const size_t length = platform::Cp932CharacterLength(message, i);
        if (length == 2) {
            text.append(message.substr(i, 2));
            ++i;
        } else if (byte == '\n') {
            text += "\r\n";
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

IErrorDialogView& WindowErrorDialogView() {
    static CWindowErrorDialogView view;
    return view;
}
