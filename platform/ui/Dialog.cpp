// The dialog's controls as its handlers change them.
#include "Dialog.h"

namespace platform::ui {

// Turns dialog units into pixels and lets handlers read and change a dialog's controls by id. The
// accessors go through Find, so with an unknown id a setter does nothing and a getter returns
// empty text, false or 0. Changes land in the layout itself, which the runner reads again for each
// frame.
Control DialogControl(int32_t id, ControlKind kind, std::string_view utf8Text, int x, int y, int width,
                      int height) {
    Control control;
    control.id = id;
    control.kind = kind;
    control.text = utf8Text;
    // At 1.75 pixels per unit, a width of 40 units becomes 70 pixels.
    control.rect = PixelRect{x * kDialogUnitX, y * kDialogUnitY, width * kDialogUnitX, height * kDialogUnitY};
    return control;
}

void DialogHandler::OnClose(Dialog& dialog) {
    dialog.End(0);
}

// The first match wins when ids repeat. The pointer leads into layout_.controls, so adding or
// removing controls can invalidate it.
Control* Dialog::Find(int32_t id) {
    for (Control& control : layout_.controls)
        if (control.id == id) return &control;
    return nullptr;
}

void Dialog::SetText(int32_t id, std::string_view utf8) {
    if (Control* control = Find(id)) control->text = utf8;
}

std::string Dialog::Text(int32_t id) {
    const Control* control = Find(id);
    return control ? control->text : std::string();
}

void Dialog::Enable(int32_t id, bool enabled) {
    if (Control* control = Find(id)) control->enabled = enabled;
}

bool Dialog::IsEnabled(int32_t id) {
    const Control* control = Find(id);
    return control && control->enabled;
}

bool Dialog::IsChecked(int32_t id) {
    const Control* control = Find(id);
    return control && control->checked;
}

void Dialog::AddLine(int32_t id, std::string_view utf8) {
    if (Control* control = Find(id)) control->lines.emplace_back(utf8);
}

int32_t Dialog::Selection(int32_t id) {
    const Control* control = Find(id);
    return control ? control->selection : 0;
}

void Dialog::SetSelection(int32_t id, int32_t line) {
    if (Control* control = Find(id)) control->selection = line;
}

int32_t Dialog::DefaultButton() {
    // Goes by kind alone: a disabled default button is returned too, and the caller checks its
    // state.
    for (const Control& control : layout_.controls)
        if (control.kind == ControlKind::DefaultButton) return control.id;
    return 0;
}

} // namespace platform::ui
