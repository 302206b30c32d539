// Text input: SDL's text fields as whole CP932 characters, the collected text with its
// Backspace, when text input runs, and where the input method draws its composition.
#include "CInputString.h"
#include "CMainSystem.h"
#include "CMainWindow.h"
#include "SdlInput.h"

#include "TemporaryFolder.h"

#include "FilePath.h"
#include "IInputDevice.h"
#include "IInputString.h"
#include "IShutdown.h"
#include "IWinMsg.h"
#include "SdlEvents.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace window_test;

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// What goes into SDL's text field and what must come out of it. An empty cp932 also means that
// Translate has to refuse the event.
struct FieldCase {
    const char* what;
    std::string utf8; // the field's bytes; 32 of them leave no room for a NUL
    std::string cp932;
};

// One translator serves all the cases, so bytes held back from a cut character would turn up in
// the next case's text. For that reason the cut at the field's end is useful right before a case
// that starts with another incomplete character.
TEST(WindowTextEvents, FieldsBecomeWholeCharactersOfTheCodePage) {
    // The field holds 32 bytes. Ten kana of three bytes plus "AB" fill it exactly; in the cut case
    // the last two bytes are an unfinished kana and are dropped, which leaves ten characters in 20
    // bytes of CP932. Literals are split after a hex escape because it would swallow a following
    // A, B or C as another digit.
    const FieldCase cases[] = {
        {"kanji", "日本", "\x93\xFA\x96\x7B"},
        {"half-width katakana", "ｱ", "\xB1"},
        {"the code page's own signs", "～①\\", "\x81\x60\x87\x40\\"},
        {"a full field without a NUL", Repeat("あ", 10) + "AB", Repeat("\x82\xA0", 10) + "AB"},
        {"a character cut at the field's end", Repeat("あ", 10) + "\xE3\x81", Repeat("\x82\xA0", 10)},
        {"a character cut before a letter", "\xE6\x97" "A", "A"},
        {"stray continuation and invalid bytes", "A\x80" "B\xFF" "C", "ABC"},
        {"an overlong slash", "\xC0\xAF" "x", "x"},
        {"a surrogate", "\xED\xA0\x80" "y", "y"},
        {"no form in the code page", "A😀B한C", "ABC"},
        {"nothing left", "\xF0\x9F\x98\x80", ""},
        {"control characters pass, the window drops them", "\tq", "\tq"},
    };
    platform::SdlEventTranslator translator;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SDL_Event sdlEvent = TextEvent(SDL_TEXTINPUT, c.utf8);
        // A new event for each case, so that text from the case before cannot satisfy the
        // comparison.
        platform::WindowEvent event;
        EXPECT_EQ(translator.Translate(sdlEvent, event), !c.cp932.empty());
        EXPECT_EQ(event.text, c.cp932);
    }
    // The composition in progress is no text.
    platform::WindowEvent event;
    EXPECT_FALSE(translator.Translate(TextEvent(SDL_TEXTEDITING, "にほ"), event));
}

class WindowInputString : public testing::Test {
  protected:
    // The variable must be set before the system is built, because the backend is chosen then. The
    // queue is emptied before the window opens so that events of an earlier test do not reach this
    // one.
    void SetUp() override {
        setenv("ORBISK_HEADLESS", "1", 1);
        system_ = std::make_unique<CMainSystem>();
        ASSERT_FALSE(hostFolder_.Path().empty());
        FlushEvents();
        ASSERT_TRUE(Window().Create("game", 64, 48, platform::ToSystemPath(hostFolder_.Path()) + "\\"));
        ASSERT_TRUE(Window().CreateMainSurface(64, 48));
        text_ = static_cast<IInputString2*>(system_->GetInterface(&IID_IInputString));
        ASSERT_NE(text_, nullptr);
        Pump();
    }
    // The system goes first; whatever its end leaves in the queue is then dropped before the next
    // test.
    void TearDown() override {
        system_.reset();
        FlushEvents();
    }

    CMainWindow& Window() {
        // The identifier answers the window's IShutdown part, so the pointer must become an
        // IShutdown first; the second cast then finds the whole window from that base.
        return *static_cast<CMainWindow*>(static_cast<IShutdown*>(system_->GetInterface(&IID_IShutdown)));
    }
    platform::WindowBackend& Backend() { return Window().GetBackend(); }
    void Pump() { static_cast<IWinMsg2*>(system_->GetInterface(&IID_IWinMsg2))->PumpMessages(); }
    void Backspace() {
        PushKey(SDL_SCANCODE_BACKSPACE, true);
        PushKey(SDL_SCANCODE_BACKSPACE, false);
        Pump();
    }

    TemporaryFolder hostFolder_{"window-text"};
    std::unique_ptr<CMainSystem> system_;
    // Not owned: this is the window's own input string, so the pointer must not be used once
    // TearDown has reset system_.
    IInputString2* text_ = nullptr;
};

TEST_F(WindowInputString, BothIdentifiersAnswerTheWindowsObject) {
    EXPECT_EQ(system_->GetInterface(&IID_IInputString2), text_);
    EXPECT_EQ(text_, static_cast<IInputString2*>(&Window().GetInputString()));
}

// Only what is pumped between Begin and End is kept. From the second batch the composition is
// skipped and tab, DEL and carriage return are dropped, so four bytes of kanji, one katakana byte
// and "a" remain.
TEST_F(WindowInputString, CollectingTakesFinishedTextOnly) {
    PushText("前");
    Pump();
    EXPECT_STREQ(text_->GetString(), ""); // not collecting: consumed and lost
    text_->Begin();
    PushText("日本");
    PushEditing("にほ");
    PushText("ｱ");
    PushText("\t\x7F" "a\r");
    Pump();
    EXPECT_STREQ(text_->GetString(), "\x93\xFA\x96\x7B\xB1" "a");
    text_->End();
    PushText("後");
    Pump();
    EXPECT_STREQ(text_->GetString(), "\x93\xFA\x96\x7B\xB1" "a"); // the text stays
}

// The kanji is 93 FA in CP932. The first press takes the single byte A, the second both bytes of
// the kanji, and the third finds the text empty and changes nothing.
TEST_F(WindowInputString, BackspaceRemovesWholeCharacters) {
    text_->Begin();
    PushText("日A");
    Pump();
    Backspace();
    EXPECT_STREQ(text_->GetString(), "\x93\xFA");
    Backspace();
    EXPECT_STREQ(text_->GetString(), "");
    Backspace();
    EXPECT_STREQ(text_->GetString(), "");
    // Half-width katakana are single bytes.
    PushText("ｱｲ");
    Pump();
    Backspace();
    EXPECT_STREQ(text_->GetString(), "\xB1");
    // A lead byte at the very end counts as a whole character.
    text_->SetString("A\x93");
    Backspace();
    EXPECT_STREQ(text_->GetString(), "A");
    // Not collecting, Backspace leaves the text alone; the key reaches the key flags either way.
    text_->End();
    // Pressed without a release, so that the key's flag is still set when it is read below.
    PushKey(SDL_SCANCODE_BACKSPACE, true);
    Pump();
    EXPECT_STREQ(text_->GetString(), "A");
    EXPECT_TRUE(static_cast<IInputDevice2*>(system_->GetInterface(&IID_IInputDevice2))->IsKeyDown(platform::vk::Back));
}

// SetString works without collecting. Begin starts from an empty text, so a preset text has to be
// set after it to survive.
TEST_F(WindowInputString, SetStringReplacesTheTextAndBeginClearsIt) {
    text_->SetString("\x82\xA0");
    EXPECT_STREQ(text_->GetString(), "\x82\xA0");
    text_->Begin();
    EXPECT_STREQ(text_->GetString(), "");
    text_->SetString("x");
    text_->ClearString();
    EXPECT_STREQ(text_->GetString(), "");
}

// Collecting and the open IME are separate reasons for text input; it goes off only when neither
// is left.
TEST_F(WindowInputString, TextInputRunsWhileCollectingOrWhileTheImeIsOpen) {
    using Call = void (*)(IInputString2&);
    const Call begin = [](IInputString2& text) { text.Begin(); };
    const Call end = [](IInputString2& text) { text.End(); };
    const Call open = [](IInputString2& text) { text.OpenIME(); };
    const Call close = [](IInputString2& text) { text.CloseIME(); };
    // The steps build on one another, so their order matters. At step 4 the open IME alone keeps
    // input on after End, and at step 8 collecting alone keeps it on after CloseIME.
    const struct {
        Call call;
        bool on;
    } steps[] = {
        {begin, true}, {end, false}, {open, true},  {begin, true}, {end, true},
        {close, false}, {open, true}, {begin, true}, {close, true}, {end, false},
    };
    EXPECT_FALSE(Backend().IsTextInputOn()); // the window opens with it off
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].call(*text_);
        EXPECT_EQ(Backend().IsTextInputOn(), steps[i].on) << "step " << i;
    }
}

// The 64 by 48 view sits in the middle of 128 by 96, so the margins are (128 - 64) / 2 = 32 and
// (96 - 48) / 2 = 24. The position moves by them without another SetPos, and the font height stays
// 16 because the scale is 1.
TEST_F(WindowInputString, TheCompositionFollowsTheViewWhenTheWindowGrows) {
    text_->SetPos(10, 10);
    EXPECT_EQ(Backend().GetTextInputRect().x, 10);
    EXPECT_EQ(Backend().GetTextInputRect().height, 0); // no font yet
    text_->SetFont(16, "IPAGothic", 400);
    EXPECT_EQ(Backend().GetTextInputRect().height, 16);
    // Twice as wide and high: the view is centred 1:1 in the larger client area.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 128, 96);
    Pump();
    Pump();
    ASSERT_EQ(Window().GetPresenter().TargetWidth(), 128);
    const platform::WindowRect rect = Backend().GetTextInputRect();
    EXPECT_EQ(rect.x, 10 + 32);
    EXPECT_EQ(rect.y, 10 + 24);
    EXPECT_EQ(rect.height, 16);
}

// The mapping alone, with a scale the presenter does not make yet.
TEST(WindowInputStringMapping, PositionAndFontAreScaledAndAppliedAgain) {
    // Declared before the input string, which is given only a plain pointer, so the backend
    // outlives it.
    std::unique_ptr<platform::WindowBackend> backend = platform::CreateWindowBackend("headless");
    ASSERT_TRUE(backend->Create("test", 100, 100));
    CInputString text;
    text.SetBackend(backend.get());
    // A position becomes offset plus position times scale: 5 + 10 * 2 = 25 across and 7 + 10 * 2 =
    // 27 down.
    text.SetViewMapping(5, 7, 2.0f, 2.0f);
    text.SetPos(10, 10);
    platform::WindowRect rect = backend->GetTextInputRect();
    EXPECT_EQ(rect.x, 25);
    EXPECT_EQ(rect.y, 27);
    text.SetFont(24, "a face name longer than thirty-one bytes", 700);
    EXPECT_EQ(backend->GetTextInputRect().height, 48);
    // A new mapping places both again; the scaled height is truncated toward zero.
    text.SetViewMapping(1, 2, 1.5f, 3.0f);
    // The stored position gives 1 + 10 * 1.5 = 16 and 2 + 10 * 3 = 32.
    rect = backend->GetTextInputRect();
    EXPECT_EQ(rect.x, 16);
    EXPECT_EQ(rect.y, 32);
    // The height follows the horizontal scale: 24 * 1.5 = 36, where the vertical one would give
    // 72.
    EXPECT_EQ(rect.height, 36);
    // A negative height counts by its magnitude, and a null face name is accepted.
    text.SetFont(-25, nullptr, 400);
    EXPECT_EQ(backend->GetTextInputRect().height, 37); // 1.5 x 25 = 37.5
}

} // namespace
