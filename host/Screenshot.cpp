// The screenshot command: asks where, saves the main surface, says how it went and
// remembers the type chosen.
#include "CMainSystem.h"
#include "ScreenshotSaveType.h"
#include "VersionBox.h"

#include "Folders.h"
#include "FormatString.h"

#include "Encoding.h"
#include "File.h"
#include "MessageBox.h"
#include "SaveFileDialog.h"

#include <ctime>

using platform::SystemText;

namespace {

// "_YYYYMMDD_hhmmss" of the local time.
std::string TimeStamp() {
    // One reading of the clock feeds the whole stamp, so its date and time halves cannot come from
    // different moments.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 99 and 0 print as 1999 and 01. The fixed
    // widths make names of one game sort by time.
    return FormatString("_%4d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min, local.tm_sec);
}

void ShowResult(void* owner, const std::string& caption, const std::string& text) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = caption;
    request.text = text;
    platform::ShowMessageBox(request);
}

} // namespace

void CMainSystem::TakeScreenshot(void* ownerWindow) {
    const std::string& screenshotFolder = paths_.GetScreenshotFolder();
    // Made before the dialog opens, because the suggested path lies in it; it stays behind even
    // when the user cancels.
    if (!platform::IsDirectory(screenshotFolder)) platform::CreateOneDirectory(screenshotFolder);
    const std::string saveFolder = std::string(paths_.GetUserFolder()) + ini_.GetSaveFolder() + "\\";
    // A missing or unreadable type file gives 0, so the first screenshot is offered as BMP.
    const int32_t type = GetScreenshotSaveType(saveFolder, kScreenshotSaveTypeFile);

    platform::ui::SaveFileRequest request;
    request.owner = ownerWindow;
    request.title = SystemText("名前を付けて保存");
    request.types = {{SystemText("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.bmp)"), "bmp"}, {SystemText("JPEGﾌｧｲﾙ (*.jpg)"), "jpg"}};
    // The dialog counts types from 1, the stored file from 0: stored 1 selects entry 2, JPEG, and
    // the suggested name below gets the matching "jpg".
    request.typeIndex = type == 1 ? 2 : 1;
    request.path = screenshotFolder + gameName_ + TimeStamp() + "." + (type == 1 ? "jpg" : "bmp");
    const platform::ui::SaveFileAnswer answer = platform::ui::AskSaveFile(request);
    // Cancelling leaves without a message and keeps the remembered type as it was.
    if (!answer.confirmed) return;

    if (mainWindow_.SaveSurfaceImage(answer.path, answer.typeIndex))
        ShowResult(ownerWindow, gameName_,
                   FormatString(SystemText("スクリーンショットを保存しました\n【 %s 】"), answer.path.c_str()));
    else
        ShowResult(ownerWindow, gameName_, SystemText("スクリーンショットの保存に失敗しました"));
    // The type is remembered whether or not the picture was saved.
    if (!platform::IsDirectory(saveFolder)) CreateDirectoryRecursive(saveFolder);
    // Back to the stored numbering: entry 2 is written as 1, entry 1 as 0. The result is ignored,
    // so a failed write only means that the next dialog offers the earlier type.
    WriteScreenshotSaveType(saveFolder, kScreenshotSaveTypeFile, answer.typeIndex - 1);
}

void CMainSystem::ShowVersionBox(void* ownerWindow) {
    ::ShowVersionBox(gameName_, ownerWindow, GetVersionText(paths_, gameVersion_));
}
