// Whether a window of this process is the active one, asked by the engines that idle while
// the player is elsewhere. The answer is process-wide, so it lives in SDL, which every
// deliverable shares, rather than in this layer's own statics (each deliverable has a copy).
#pragma once

namespace platform {

// True while one of the process's SDL windows has the keyboard focus, or while the
// headless window pretends to have it.
bool ProcessHasActiveWindow();

// The headless backend's pretended focus, published where every copy of this layer reads it.
void PublishHeadlessWindowActive(bool active);

} // namespace platform
