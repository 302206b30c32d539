// The save-file dialog: the name box takes the type's extension when the type changes,
// and an existing file is replaced only when the user says so.
#include "SaveFileDialog.h"

#include "DialogRunner.h"

#include "Encoding.h"
#include "File.h"
#include "FilePath.h"
#include "MessageBox.h"

namespace platform::ui {
namespace {

std::string Utf8(std::string_view cp932) {
    return Cp932ToUtf8(cp932);
}

// The name without its extension, then ".extension"; only the file part's dot counts.
std::string WithExtension(const std::string& utf8Path, const std::string& extension) {
    // The search runs on UTF-8, where no byte of a longer character equals a backslash; a CP932
    // trail byte can. With "bmp", "a.b\pic" has its last dot before the slash and becomes
    // "a.b\pic.bmp", and "a.b\pic.png" gives the same.
    const size_t slash = utf8Path.find_last_of("\\/");
    const size_t dot = utf8Path.rfind('.');
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? utf8Path.substr(0, dot) : utf8Path;
    return stem + "." + extension;
}

bool ConfirmReplace(void* owner, const std::string& title, const std::string& pathCp932) {
    MessageBoxRequest question;
    question.owner = owner;
    question.caption = title;
    // Stays in CP932, since ShowMessageBox decodes the whole text itself.
    const std::string text = pathCp932 + SystemText(" は既に存在します。\n上書きしますか？");
    question.text = text;
    question.buttons = MessageBoxButtons::YesNo;
    question.defaultButton = 1;
    question.warningIcon = true;
    return ShowMessageBox(question) == MessageBoxAnswer::Yes;
}

} // namespace

DialogTemplate SaveFileLayout(const SaveFileRequest& request) {
    DialogTemplate layout;
    layout.caption = Utf8(request.title);
    layout.width = 280 * kDialogUnitX;
    layout.height = 64 * kDialogUnitY;
    // Positions are in dialog units. The boxes end at 60 + 210 = 270, and so does the cancel
    // button at 218 + 52, which keeps the right edges in line.
    Control types = DialogControl(kSaveTypeList, ControlKind::ComboBox, "", 60, 24, 210, 12);
    for (const SaveFileType& type : request.types)
        types.lines.push_back(Utf8(type.description));
    layout.controls = {
        DialogControl(-1, ControlKind::Static, "ファイル名:", 6, 8, 50, 10),
        DialogControl(kSaveNameBox, ControlKind::Edit, "", 60, 6, 210, 12),
        DialogControl(-2, ControlKind::Static, "ファイルの種類:", 6, 26, 54, 10),
        types,
        DialogControl(kIdOk, ControlKind::DefaultButton, "保存(&S)", 160, 44, 52, 14),
        DialogControl(kIdCancel, ControlKind::Button, "キャンセル", 218, 44, 52, 14),
    };
    layout.logCaption = request.title;
    layout.logText = request.path;
    return layout;
}

void SaveFileHandler::OnInitDialog(Dialog& dialog) {
    dialog.SetText(kSaveNameBox, Utf8(request_.path));
    // The request counts types from 1 and the list from 0, so typeIndex 1 selects row 0; OnCommand
    // adds the 1 back.
    dialog.SetSelection(kSaveTypeList, request_.typeIndex - 1);
    dialog.SetFocus(kSaveNameBox);
}

void SaveFileHandler::OnCommand(Dialog& dialog, int32_t id) {
    if (id == kSaveTypeList) {
        const int32_t type = dialog.Selection(kSaveTypeList);
        // The row indexes request_.types directly, so the list's lines must keep the order of that
        // vector.
        if (type >= 0 && static_cast<size_t>(type) < request_.types.size())
            dialog.SetText(kSaveNameBox,
                           WithExtension(dialog.Text(kSaveNameBox), request_.types[static_cast<size_t>(type)].extension));
        return;
    }
    if (id == kIdCancel) {
        dialog.End(0);
        return;
    }
    if (id != kIdOk) return;
    const std::string path = Utf8ToCp932(dialog.Text(kSaveNameBox));
    // An empty name, or a No to the replace question below, returns without End: the dialog stays
    // open and the answer unconfirmed.
    if (path.empty()) return;
    if (IsFile(path) && !ConfirmReplace(nullptr, request_.title, path)) return;
    answer.confirmed = true;
    answer.path = path;
    answer.typeIndex = dialog.Selection(kSaveTypeList) + 1;
    dialog.End(1);
}

SaveFileAnswer AskSaveFile(const SaveFileRequest& request) {
    Dialog dialog(SaveFileLayout(request));
    // The handler keeps a reference to the request, which must outlive it.
    SaveFileHandler handler(request);
    // Cancel ends with 0 and passes this test, but leaves handler.answer unconfirmed; a negative
    // value means that no window could be made.
    if (RunDialog(dialog, handler, request.owner) < 0) return SaveFileAnswer{};
    return handler.answer;
}

} // namespace platform::ui
