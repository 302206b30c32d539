// The save-file dialog: the type list swaps the name's extension, an existing file is
// replaced only on yes, cancel gives up, and headless it logs the proposed path.
#include "SaveFileDialog.h"

#include "FileContents.h"
#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "Encoding.h"
#include "FilePath.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

SaveFileRequest Request(const std::string& path) {
    SaveFileRequest request;
    request.title = "Save";
    request.path = path;
    request.types = {{"Bitmap (*.bmp)", "bmp"}, {"JPEG (*.jpg)", "jpg"}};
    return request;
}

TEST(SaveFileDialog, TheTypeListSwapsTheExtensionOfTheFileNameOnly) {
    const SaveFileRequest request = Request("C:\\shots.d\\game_1.bmp");
    Dialog dialog(SaveFileLayout(request));
    SaveFileHandler handler(request);
    handler.OnInitDialog(dialog);
    dialog.SetSelection(kSaveTypeList, 1);
    handler.OnCommand(dialog, kSaveTypeList);
    EXPECT_EQ(dialog.Text(kSaveNameBox), "C:\\shots.d\\game_1.jpg");
    dialog.SetText(kSaveNameBox, "C:\\shots.d\\noextension");
    dialog.SetSelection(kSaveTypeList, 0);
    handler.OnCommand(dialog, kSaveTypeList);
    EXPECT_EQ(dialog.Text(kSaveNameBox), "C:\\shots.d\\noextension.bmp");
}

TEST(SaveFileDialog, HeadlessAnswers) {
    TemporaryFolder folder("save-dialog");
    ScopedEnvironment headless("ORBISK_HEADLESS", "1");
    const std::string existing = platform::ToSystemPath(folder.Path("old.bmp"));
    WriteFileBytes(folder.Path("old.bmp"), "old");
    struct Case {
        const char* answer;
        std::string path;
        bool confirmed;
        size_t boxes; // the dialog's line and the replace question's
    };
    const Case cases[] = {
        {"ok", platform::ToSystemPath(folder.Path("new.bmp")), true, 1},
        {"cancel", platform::ToSystemPath(folder.Path("new.bmp")), false, 1},
        {"yes", existing, true, 2},   // yes replaces the existing file
        {"ok", existing, false, 3},   // the question defaults to no: asked twice, then given up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + c.path);
        ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER", c.answer);
        MessageBoxLog log;
        SaveFileRequest request = Request(c.path);
        request.typeIndex = 1;
        const SaveFileAnswer saved = AskSaveFile(request);
        EXPECT_EQ(saved.confirmed, c.confirmed);
        if (c.confirmed) {
            EXPECT_EQ(saved.path, c.path);
        }
        ASSERT_EQ(log.Lines().size(), c.boxes);
        EXPECT_EQ(log.Lines()[0], "Save\t" + platform::Cp932ToUtf8(c.path));
    }
}

} // namespace
