// DialogRunner: runs a dialog modally, in a toolkit window over its owner, or headless
// from the environment.
#pragma once

#include "Dialog.h"

#include <SDL.h>

namespace platform::ui {

// Runs the dialog until a handler ends it and returns the end value; -1 when the window
// cannot be made. While headless the dialog is answered from ORBISK_MSGBOX_ANSWER: ok or
// yes presses the OK side, cancel or no the cancel side, unset the default button, or a
// list of control ids ("1006,1004") is clicked in order, a disabled or missing control
// counting as the default button. Every run first writes the dialog's log line.
int32_t RunDialog(Dialog& dialog, DialogHandler& handler, void* owner);

// The window path alone: -1 at once when no toolkit window can be made.
int32_t RunDialogWindow(Dialog& dialog, DialogHandler& handler, void* owner);

// Runs the modal loop of a toolkit window: takes SDL's events, hands the window's own to
// it, drops the input meant for other windows (they are blocked while it is open) and
// queues their other events again once the loop ends. `frame` draws one frame and
// answers false when the loop is over.
template <typename Frame>
void RunModalLoop(uint32_t windowId, Frame frame);

// For tests: called after every frame a dialog window has drawn, with the window's id.
using DialogObserver = void (*)(Dialog& dialog, uint32_t windowId, void* context);
void SetDialogObserver(DialogObserver observer, void* context);

} // namespace platform::ui

#include "ModalLoop.inl"
