// The message box of our own: a dialog with the text and the buttons of the request,
// Enter pressing the default button and Esc (or the close box) answering Cancel, or OK
// in a box that has nothing else; a Yes/No box must be answered by a button.
#include "DialogRunner.h"
#include "MessageBoxLayout.h"
#include "UiFont.h"

#include "Encoding.h"
#include "MessageBox.h"

#include <algorithm>
#include <unistd.h>

namespace platform {
namespace {

constexpr int32_t kTextId = -1;

class MessageBoxHandler final : public ui::DialogHandler {
  public:
    explicit MessageBoxHandler(std::vector<MessageBoxButton> buttons) : buttons_(std::move(buttons)) {}

    void OnCommand(ui::Dialog& dialog, int32_t id) override {
        // Esc and the close box arrive here as kIdCancel even when no button has that id, so this
        // case comes before the search by id. In a Yes/No box EscapeButton finds nothing and the
        // box stays open.
        if (id == ui::kIdCancel) {
            if (const MessageBoxButton* button = EscapeButton()) Answer(dialog, *button);
            return;
        }
        for (const MessageBoxButton& button : buttons_)
            if (button.commandId == id) Answer(dialog, button);
    }

    void OnClose(ui::Dialog& dialog) override { OnCommand(dialog, ui::kIdCancel); }

    MessageBoxAnswer answer = MessageBoxAnswer::Ok;

  private:
    // The pointer leads into buttons_, which does not change after construction.
    const MessageBoxButton* EscapeButton() const {
        for (const MessageBoxButton& button : buttons_)
            if (button.answer == MessageBoxAnswer::Cancel) return &button;
        return buttons_.size() == 1 ? &buttons_.front() : nullptr;
    }

    void Answer(ui::Dialog& dialog, const MessageBoxButton& button) {
        answer = button.answer;
        // The end value must not be negative, as ShowMessageBox takes a negative result for a
        // window that could not be made. The caller's answer travels in the answer field instead.
        dialog.End(button.commandId);
    }

    std::vector<MessageBoxButton> buttons_;
};

// Works in pixels, unlike the save dialog's units, and takes UTF-8 text. It needs at least one
// button, because the row has size() - 1 gaps.
ui::DialogTemplate BoxLayout(const std::string& caption, const std::string& text,
                             const std::vector<MessageBoxButton>& buttons, size_t defaultIndex, bool topmost) {
    using namespace ui;
    const ImVec2 textSize = MeasureUiText(text, kBoxTextWrap);
    const float rowWidth = buttons.size() * kBoxButtonWidth + (buttons.size() - 1) * kBoxButtonGap;
    DialogTemplate layout;
    layout.caption = caption;
    layout.topmost = topmost;
    // The widest of text, button row and minimum wins. Two buttons make a row of 2 * 88 + 8 = 184,
    // with margins 216, so a short text gives a box 240 wide; three make 280, with margins 312.
    layout.width = std::max({textSize.x + 2 * kBoxMargin, rowWidth + 2 * kBoxMargin, kBoxMinimumWidth});
    layout.height = kBoxMargin + textSize.y + kBoxTextToButtons + kBoxButtonHeight + kBoxMargin;
    Control label;
    label.id = kTextId;
    label.kind = ControlKind::Static;
    label.text = text;
    // As wide as the wrap width used for measuring, whatever the box's own width, so that the
    // measured height belongs to this width.
    label.rect = PixelRect{kBoxMargin, kBoxMargin, kBoxTextWrap, textSize.y};
    layout.controls.push_back(label);
    // In a box 240 wide two buttons start at (240 - 184) / 2 = 28 and at 28 + 96 = 124.
    float x = (layout.width - rowWidth) / 2;
    const float y = layout.height - kBoxMargin - kBoxButtonHeight;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Control button;
        button.id = buttons[i].commandId;
        button.kind = i == defaultIndex ? ControlKind::DefaultButton : ControlKind::Button;
        button.text = buttons[i].label;
        button.rect = PixelRect{x, y, kBoxButtonWidth, kBoxButtonHeight};
        layout.controls.push_back(button);
        x += kBoxButtonWidth + kBoxButtonGap;
    }
    // The same rule as EscapeButton, and the two must change together: a close box is offered just
    // where closing has an answer.
    bool escapes = buttons.size() == 1;
    for (const MessageBoxButton& button : buttons)
        escapes = escapes || button.answer == MessageBoxAnswer::Cancel;
    layout.closeBox = escapes;
    return layout;
}

// Somebody may still read the terminal: the text must not vanish unseen.
void WriteUnshownBox(const std::string& caption, const std::string& text) {
    const std::string line = caption + ": " + text + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

} // namespace

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    // Logged before the headless test, so that unseen boxes leave their line too.
    LogDialog(request.caption, request.text);
    if (IsHeadless()) return AnswerUnseenBox(request);
    const std::string caption = Cp932ToUtf8(request.caption);
    const std::string text = Cp932ToUtf8(request.text);
    const std::vector<MessageBoxButton> buttons = MessageBoxButtonsOf(request.buttons);
    ui::Dialog dialog(BoxLayout(caption, text, buttons, MessageBoxDefaultIndex(request), true));
    MessageBoxHandler handler(buttons);
    // RunDialog would write a second log line and answer from the environment; both are already
    // dealt with here, so only the window path is used.
    if (ui::RunDialogWindow(dialog, handler, request.owner) < 0) {
        WriteUnshownBox(caption, text);
        return AnswerUnseenBox(request);
    }
    return handler.answer;
}

} // namespace platform
