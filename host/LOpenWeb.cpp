// The web-link confirmation dialog (resource 103: the address, OK, cancel and copy) and
// the browser started on OK.
#include "LOpenWeb.h"

#include "CMainWindow.h"

#include "Clipboard.h"
#include "DialogRunner.h"

#include "AsciiCase.h"
#include "Encoding.h"
#include "Process.h"

using namespace platform::ui;
using platform::SystemText;

namespace {

// These numbers tie the layout to the handler: OnInitDialog fills the controls and OnCommand tells
// the buttons apart by them. They must also differ from kIdOk and kIdCancel, which share the same
// switch.
constexpr int32_t kUrlEdit = 1008;
constexpr int32_t kOkButton = 1009;
constexpr int32_t kCancelButton = 1010;
constexpr int32_t kCopyButton = 1011;
constexpr int32_t kMessage = 1012;

bool StartsWithIgnoringCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Positions and sizes of the controls are in dialog units; only the outer size is multiplied out
// here. The buttons fit the width of 330: OK ends at 194, cancel runs from 199 to 249 and copy
// from 253 to 325.
DialogTemplate OpenWebLayout() {
    DialogTemplate layout;
    layout.width = 330 * kDialogUnitX;
    layout.height = 83 * kDialogUnitY;
    layout.controls = {
        DialogControl(kUrlEdit, ControlKind::ReadOnlyEdit, "", 6, 6, 318, 30),
        DialogControl(kOkButton, ControlKind::DefaultButton, "O  K", 144, 60, 50, 18),
        DialogControl(kCancelButton, ControlKind::Button, "ｷｬﾝｾﾙ", 199, 60, 50, 18),
        DialogControl(kCopyButton, ControlKind::Button, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", 253, 60, 72, 18),
        DialogControl(kMessage, ControlKind::Static, "", 6, 48, 318, 8),
    };
    layout.okSide = kOkButton;
    layout.cancelSide = kCancelButton;
    return layout;
}

class COpenWebDlg final : public DialogHandler {
  public:
    // The handler keeps its own CP932 copies and converts them to UTF-8 only where they go to the
    // dialog or the clipboard.
    COpenWebDlg(std::string title, std::string url, std::string message)
        : title_(std::move(title)), url_(std::move(url)), message_(std::move(message)) {}

    void OnInitDialog(Dialog& dialog) override {
        dialog.SetCaption(platform::Cp932ToUtf8(title_));
        dialog.SetText(kUrlEdit, platform::Cp932ToUtf8(url_));
        dialog.SetText(kMessage, platform::Cp932ToUtf8(message_));
    }

    void OnCommand(Dialog& dialog, int32_t id) override {
        switch (id) {
        case kOkButton:
            // The one way to end with kIdOk, the only result for which the browser is started.
            dialog.End(kIdOk);
            break;
        // Enter presses OK through the default button; Esc cancels.
        case kCancelButton:
        case kIdOk:
        case kIdCancel:
            // Any result other than kIdOk counts as a refusal, so a plain kIdOk command that did
            // not come from the button opens nothing.
            dialog.End(0);
            break;
        case kCopyButton:
            // The dialog stays open after copying, so the user can still confirm or cancel.
            SetClipboardText(platform::Cp932ToUtf8(url_));
            break;
        default:
            break;
        }
    }

  private:
    std::string title_, url_, message_;
};

} // namespace

void LOpenWeb::OpenWeb(const char* url) {
    // A null address becomes an empty one, which has neither prefix and is dropped without a
    // dialog.
    ConfirmAndOpenUrl(mainWindow_, url ? url : "");
}

void ConfirmAndOpenUrl(CMainWindow* mainWindow, const std::string& url) {
    // Anything but a web address would start whatever program the desktop chose for it.
    if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://")) return;
    // Stays null when there is no main window or it has no handle; the question is then asked
    // without an owner.
    void* owner = nullptr;
    if (mainWindow && mainWindow->GetHandle()) {
        mainWindow->ToWindow();
        // Read after ToWindow, so the owner is the handle the window has once that call is done.
        owner = mainWindow->GetHandle();
    }
    const std::string title = SystemText("インターネット接続確認");
    const std::string message = SystemText("インターネットに接続します。よろしいですか？");
    Dialog dialog(OpenWebLayout());
    dialog.Layout().logCaption = title;
    dialog.Layout().logText = url + "\n" + message;
    COpenWebDlg handler(title, url, message);
    // Runs until the user has answered; nothing has been started before this point.
    if (RunDialog(dialog, handler, owner) != kIdOk) return;
    // One argument, no shell: the address is never read as a command.
    platform::StartProgram({"xdg-open", platform::Cp932ToUtf8(url)}, "");
}
