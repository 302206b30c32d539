// FormatString's bounded buffer and ErrorBox's caption, text and result.
#include "ErrorBox.h"
#include "FormatString.h"
#include "TempFolderTest.h"

#include "Encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonFormatString, FormatsLikePrintf) {
    EXPECT_EQ(FormatString("%d.%02d", 123 / 100, 123 % 100), "1.23");
    // The second byte of ソ equals a backslash and must come through unchanged.
    EXPECT_EQ(FormatString("【 %s 】", "\x83\x5C"), "【 \x83\x5C 】");
}

TEST(CommonFormatString, LongResultsAreCutAtAWholeCharacter) {
    const std::string longText(20000, 'a');
    // One byte of the buffer goes to the closing NUL.
    EXPECT_EQ(FormatString("%s", longText.c_str()), std::string(kFormatBufferSize - 1, 'a'));
    // The cut at 16383 bytes would fall between ソ's two bytes: ソ goes whole.
    const std::string split = std::string(kFormatBufferSize - 2, 'a') + "\x83\x5C"
                                                                        "b";
    EXPECT_EQ(FormatString("%s", split.c_str()), std::string(kFormatBufferSize - 2, 'a'));
    // One letter fewer lets both bytes of ソ end exactly at the limit, so only the b is lost.
    const std::string fits = std::string(kFormatBufferSize - 3, 'a') + "\x83\x5C"
                                                                       "b";
    EXPECT_EQ(FormatString("%s", fits.c_str()), std::string(kFormatBufferSize - 3, 'a') + "\x83\x5C");
}

// The caption and owner are settings that outlive a test, so they are put back to none before the
// base class cleans up.
class CommonErrorBox : public TempFolderTest {
  protected:
    void TearDown() override {
        SetErrorBoxCaption("");
        SetErrorBoxOwner(nullptr);
        TempFolderTest::TearDown();
    }
};

TEST_F(CommonErrorBox, ShowsTheFormattedTextAndReturnsFalse) {
    EXPECT_FALSE(ErrorBox(platform::SystemText("【 %s 】の読み込みに失敗しました"), "a.ini"));
    SetErrorBoxCaption("\x83\x5C\x83\x74\x83\x67"); // ソフト in CP932
    EXPECT_FALSE(ErrorBox("line %d\nline %d", 1, 2));
    // Each recorded box is the caption, a tab and the text in UTF-8, with a line feed written as a
    // backslash and an n. The first box came before the caption was set, so its line starts with
    // the tab.
    EXPECT_EQ(MessageBoxLines(),
              (std::vector<std::string>{"\t【 a.ini 】の読み込みに失敗しました", "ソフト\tline 1\\nline 2"}));
}

TEST_F(CommonErrorBox, ALongMessageIsShownCut) {
    const std::string longText(20000, 'x');
    // The box shows what FormatString keeps of the 20000 letters.
    ErrorBox("%s", longText.c_str());
    std::vector<std::string> lines = MessageBoxLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\t" + std::string(kFormatBufferSize - 1, 'x'));
}

} // namespace
