// Dialog: a modal dialog's controls, as its resource table lays them out, and the
// handlers that answer its commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// The two command ids that Enter and Esc stand for when no button takes them.
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

// Pixels per dialog unit: the resource tables are written in dialog units.
inline constexpr float kDialogUnitX = 1.75f;
inline constexpr float kDialogUnitY = 1.75f;

enum class ControlKind {
    Static,        // text, wrapped in its rectangle
    Button,        // sends its id
    DefaultButton, // sends its id; Enter presses it
    CheckBox,      // toggles, then sends its id
    ReadOnlyEdit,  // one line of text that can be selected and copied
    ReadOnlyMultiLineEdit,
    ListBox,       // lines of text
    Edit,          // one line the user types; sends its id when it changes
    ComboBox,      // one of its lines chosen (`selection`); sends its id when it changes
};

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct Control {
    int32_t id = -1;
    ControlKind kind = ControlKind::Static;
    std::string text; // UTF-8
    PixelRect rect;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines; // list and combo box items, UTF-8
    int32_t selection = 0;          // the combo box's line
};

// A control of a resource table, its rectangle in dialog units.
Control DialogControl(int32_t id, ControlKind kind, std::string_view utf8Text, int x, int y, int width,
                      int height);

struct DialogTemplate {
    std::string caption; // UTF-8
    float width = 0;     // client size in pixels
    float height = 0;
    std::vector<Control> controls;
    bool closeBox = true; // without one the window's close does nothing
    bool topmost = false;
    // What the headless log writes for the dialog (CP932) and which commands the
    // ORBISK_MSGBOX_ANSWER words stand for.
    std::string logCaption;
    std::string logText;
    int32_t okSide = kIdOk;
    int32_t cancelSide = kIdCancel;
};

class Dialog;

// The dialog's handlers. OnCommand gets the id of a clicked control, or kIdOk / kIdCancel
// for Enter without a default button and for Esc; OnClose the window's close box.
class DialogHandler {
  public:
    virtual void OnInitDialog(Dialog& dialog) {}
    virtual void OnCommand(Dialog& dialog, int32_t id) = 0;
    virtual void OnClose(Dialog& dialog);

  protected:
    ~DialogHandler() = default;
};

// The dialog as its handlers see it.
class Dialog {
  public:
    explicit Dialog(DialogTemplate layout) : layout_(std::move(layout)) {}

    void End(int32_t result) {
        result_ = result;
        ended_ = true;
    }
    bool Ended() const { return ended_; }
    int32_t Result() const { return result_; }

    Control* Find(int32_t id);
    void SetText(int32_t id, std::string_view utf8);
    std::string Text(int32_t id);
    void Enable(int32_t id, bool enabled);
    bool IsEnabled(int32_t id);
    bool IsChecked(int32_t id);
    void AddLine(int32_t id, std::string_view utf8);
    int32_t Selection(int32_t id);
    void SetSelection(int32_t id, int32_t line);
    void SetCaption(std::string_view utf8) { layout_.caption = utf8; }
    // The control Enter presses when it is a button.
    void SetFocus(int32_t id) { focus_ = id; }
    int32_t Focus() const { return focus_; }
    // The default button's id, or 0.
    int32_t DefaultButton();

    DialogTemplate& Layout() { return layout_; }
    const DialogTemplate& Layout() const { return layout_; }

  private:
    DialogTemplate layout_;
    bool ended_ = false;
    int32_t result_ = 0;
    int32_t focus_ = 0;
};

} // namespace platform::ui
