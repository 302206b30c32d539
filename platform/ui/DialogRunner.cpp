// The dialog runner: the window path draws the controls with the toolkit each frame,
// the headless path presses the buttons the environment names.
#include "DialogRunner.h"

#include "ToolkitWindow.h"

#include "AsciiCase.h"
#include "MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform::ui {
namespace {

// Runs a modal dialog until its handler ends it and returns the result. RunDialog writes the log
// line, then takes the headless or the window path; both call OnInitDialog first and pass commands
// to OnCommand. The window path turns the clicks and keys of a frame into at most one command,
// while the headless path presses the controls named in the environment and then works through
// fallbacks until the dialog has ended. The observer and its context are process-wide and serve
// the window path alone.
DialogObserver gObserver = nullptr;
void* gObserverContext = nullptr;

// Presses a control the way a click would; a missing or disabled control presses the
// default button instead (kIdOk when there is none).
void Press(Dialog& dialog, DialogHandler& handler, int32_t id) {
    // These two ids stand for Enter and Esc and need no control, so they skip the lookup and reach
    // the handler even when a button with that id is disabled.
    if (id != kIdOk && id != kIdCancel) {
        Control* control = dialog.Find(id);
        if (!control || !control->enabled || control->kind == ControlKind::Static) {
            // With control 7 disabled and 5 the default button, a press of 7 becomes a press of 5.
            const int32_t fallback = dialog.DefaultButton();
            id = fallback ? fallback : kIdOk;
            control = dialog.Find(id);
            // A disabled fallback swallows the press: the handler hears nothing, and RunHeadless
            // goes on to its next step.
            if (control && !control->enabled) return;
        }
        // Toggled before the command goes out, so that the handler reads the new state;
        // ImGui::Checkbox keeps the same order in the window path.
        if (control && control->kind == ControlKind::CheckBox) control->checked = !control->checked;
    }
    handler.OnCommand(dialog, id);
}

void PressDefault(Dialog& dialog, DialogHandler& handler) {
    const int32_t id = dialog.DefaultButton();
    Press(dialog, handler, id ? id : kIdOk);
}

int32_t RunHeadless(Dialog& dialog, DialogHandler& handler) {
    handler.OnInitDialog(dialog);
    const char* answer = std::getenv("ORBISK_MSGBOX_ANSWER");
    const std::string_view word = answer ? answer : "";
    // OnInitDialog may have ended the dialog already; its result then stands and nothing is
    // pressed.
    if (dialog.Ended()) return dialog.Result();
    if (EqualsIgnoringAsciiCase(word, "ok") || EqualsIgnoringAsciiCase(word, "yes")) {
        Press(dialog, handler, dialog.Layout().okSide);
    } else if (EqualsIgnoringAsciiCase(word, "cancel") || EqualsIgnoringAsciiCase(word, "no")) {
        Press(dialog, handler, dialog.Layout().cancelSide);
    } else if (!word.empty() && word.find_first_not_of("0123456789,") == std::string_view::npos) {
        // Presses the listed ids in turn until one ends the dialog. Empty entries are skipped:
        // "7,,1" presses 7, then 1. After the last entry start is word.size() + 1, which ends the
        // loop.
        size_t start = 0;
        while (start <= word.size() && !dialog.Ended()) {
            size_t end = word.find(',', start);
            if (end == std::string_view::npos) end = word.size();
            const std::string id(word.substr(start, end - start));
            if (!id.empty()) Press(dialog, handler, static_cast<int32_t>(std::strtol(id.c_str(), nullptr, 10)));
            start = end + 1;
        }
    }
    // Nobody is there to press anything else: the default button, then Esc, then the
    // close box end what is left open.
    if (!dialog.Ended()) PressDefault(dialog, handler);
    if (!dialog.Ended()) Press(dialog, handler, kIdCancel);
    // Esc may have been ignored by the handler. Unlike the window path, this does not look at
    // closeBox.
    if (!dialog.Ended()) handler.OnClose(dialog);
    // An overridden OnClose may leave the dialog open; this makes sure the run has a result.
    if (!dialog.Ended()) dialog.End(0);
    return dialog.Result();
}

// Joins the caption, control texts and list lines for window.Open. It runs before OnInitDialog, so
// text that the handler adds there is not included.
std::string GlyphText(const DialogTemplate& layout) {
    std::string text = layout.caption;
    for (const Control& control : layout.controls) {
        text += control.text;
        for (const std::string& line : control.lines)
            text += line;
    }
    return text;
}

// Draws the controls; the id of the one clicked in this frame, or 0.
int32_t DrawControls(Dialog& dialog) {
    // When several controls report a change in one frame, the last in layout order wins.
    int32_t clicked = 0;
    for (Control& control : dialog.Layout().controls) {
        // ImGui identifies widgets by label and does not show what follows "##". "Browse" with id
        // 12 becomes "Browse##12", so equal texts stay separate widgets.
        const std::string label = control.text + "##" + std::to_string(control.id);
        const std::string hidden = "##" + std::to_string(control.id);
        const ImVec2 size(control.rect.width, control.rect.height);
        ImGui::SetCursorPos(ImVec2(control.rect.x, control.rect.y));
        // Tested again below for EndDisabled, so enabled must not change in between.
        if (!control.enabled) ImGui::BeginDisabled();
        switch (control.kind) {
        case ControlKind::Static:
            // The wrap position is an x coordinate in the window, not a width: x 10 and width 200
            // wrap at 210.
            ImGui::PushTextWrapPos(control.rect.x + control.rect.width);
            ImGui::TextUnformatted(control.text.c_str());
            ImGui::PopTextWrapPos();
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            const bool isDefault = control.kind == ControlKind::DefaultButton;
            if (isDefault) {
                ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
                ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.1f, 0.3f, 0.8f, 1.0f));
            }
            if (ImGui::Button(label.c_str(), size)) clicked = control.id;
            if (isDefault) {
                ImGui::PopStyleColor();
                ImGui::PopStyleVar();
            }
            break;
        }
        case ControlKind::CheckBox:
            if (ImGui::Checkbox(label.c_str(), &control.checked)) clicked = control.id;
            break;
        case ControlKind::ReadOnlyEdit:
            ImGui::SetNextItemWidth(control.rect.width);
            // The read-only flag keeps ImGui from writing into the string's own storage; the + 1
            // counts the terminator.
            ImGui::InputText(hidden.c_str(), control.text.data(), control.text.size() + 1,
                             ImGuiInputTextFlags_ReadOnly);
            break;
        case ControlKind::ReadOnlyMultiLineEdit:
            ImGui::InputTextMultiline(hidden.c_str(), control.text.data(), control.text.size() + 1, size,
                                      ImGuiInputTextFlags_ReadOnly);
            break;
        case ControlKind::Edit: {
            // The text grows as typed: the buffer keeps room for a path.
            std::string buffer = control.text;
            // ImGui edits a fixed-size buffer in place. A short text gets 1024 bytes, terminator
            // included; one of 1500 bytes gets 1501, so it is not cut but cannot grow.
            buffer.resize(std::max<size_t>(buffer.size() + 1, 1024));
            ImGui::SetNextItemWidth(control.rect.width);
            if (ImGui::InputText(hidden.c_str(), buffer.data(), buffer.size())) {
                // Assigning from c_str() stops at the terminator and leaves the buffer's unused
                // bytes out of the text.
                control.text = buffer.c_str();
                clicked = control.id;
            }
            break;
        }
        case ControlKind::ComboBox: {
            ImGui::SetNextItemWidth(control.rect.width);
            // A selection outside the lines, such as -1 or any value with an empty list, shows
            // blank instead of indexing past the end.
            const char* shown = control.selection >= 0 && static_cast<size_t>(control.selection) < control.lines.size()
                                    ? control.lines[static_cast<size_t>(control.selection)].c_str()
                                    : "";
            if (ImGui::BeginCombo(hidden.c_str(), shown)) {
                // Selectable must come first in the condition because it also draws the line; the
                // second test drops a click on the line already chosen.
                for (size_t i = 0; i < control.lines.size(); ++i)
                    if (ImGui::Selectable(control.lines[i].c_str(), static_cast<int32_t>(i) == control.selection) &&
                        static_cast<int32_t>(i) != control.selection) {
                        control.selection = static_cast<int32_t>(i);
                        clicked = control.id;
                    }
                ImGui::EndCombo();
            }
            break;
        }
        case ControlKind::ListBox:
            if (ImGui::BeginListBox(hidden.c_str(), size)) {
                // Display only: no line is highlighted and clicks are ignored, so a list box sends
                // no command.
                for (const std::string& line : control.lines)
                    ImGui::Selectable(line.c_str(), false);
                ImGui::EndListBox();
            }
            break;
        }
        if (!control.enabled) ImGui::EndDisabled();
    }
    return clicked;
}

} // namespace

bool IsInputEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

uint32_t EventWindowId(const SDL_Event& event) {
    // SDL stores the window id in a different union member for each kind of event, so the type
    // decides which may be read.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTEDITING:
        return event.edit.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    default:
        return 0;
    }
}

void SetDialogObserver(DialogObserver observer, void* context) {
    // A later call replaces the observer, and null turns it off. The context must outlive its use
    // here.
    gObserver = observer;
    gObserverContext = context;
}

int32_t RunDialogWindow(Dialog& dialog, DialogHandler& handler, void* owner) {
    ToolkitWindow window;
    const DialogTemplate& layout = dialog.Layout();
    if (!window.Open(layout.caption, static_cast<int>(layout.width), static_cast<int>(layout.height), owner,
                     GlyphText(layout), layout.topmost))
        return -1;
    // From here on a window exists; when opening it failed, the handler was never called and the
    // result is -1.
    handler.OnInitDialog(dialog);
    if (dialog.Ended()) return dialog.Result();
    // Open took the caption before OnInitDialog ran, so a caption set there is applied now.
    window.SetTitle(dialog.Layout().caption);
    window.Show();
    RunModalLoop(window.Id(), [&](const std::vector<SDL_Event>& events) {
        for (const SDL_Event& event : events) {
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
                if (dialog.Layout().closeBox) handler.OnClose(dialog);
            } else {
                window.Queue(event);
            }
        }
        // OnClose may just have ended the dialog. Leaving before BeginFrame avoids a frame without
        // its EndFrame.
        if (dialog.Ended()) return false;
        window.BeginFrame();
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##dialog", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        // A click comes before Esc, and Esc before Enter: each key counts only while command is
        // still 0.
        int32_t command = DrawControls(dialog);
        if (!command && window.KeyPressed(SDL_SCANCODE_ESCAPE)) command = kIdCancel;
        if (!command && (window.KeyPressed(SDL_SCANCODE_RETURN) || window.KeyPressed(SDL_SCANCODE_KP_ENTER))) {
            // Enter presses the button that has the focus, else the default button.
            const Control* focused = dialog.Find(dialog.Focus());
            const bool focusIsButton = focused && (focused->kind == ControlKind::Button ||
                                                   focused->kind == ControlKind::DefaultButton);
            // With the focus on an edit field, Enter goes to the default button. If the chosen
            // button is disabled, command stays 0 and Enter does nothing.
            const int32_t id = focusIsButton ? focused->id : dialog.DefaultButton();
            if (!id)
                command = kIdOk;
            else if (dialog.IsEnabled(id))
                command = id;
        }
        ImGui::End();
        window.EndFrame();
        // Called after EndFrame, so the handler can change controls without disturbing a
        // half-drawn frame or the loop in DrawControls.
        if (command) handler.OnCommand(dialog, command);
        if (gObserver && !dialog.Ended()) gObserver(dialog, window.Id(), gObserverContext);
        return !dialog.Ended();
    });
    return dialog.Result();
}

int32_t RunDialog(Dialog& dialog, DialogHandler& handler, void* owner) {
    // Logged ahead of the branch so that both paths write the line, with the texts as they were
    // before OnInitDialog.
    LogDialog(dialog.Layout().logCaption, dialog.Layout().logText);
    if (IsHeadless()) return RunHeadless(dialog, handler);
    return RunDialogWindow(dialog, handler, owner);
}

} // namespace platform::ui
