// The toggle states of the lock keys, as the window system reports them.
#pragma once

namespace platform {

// Whether Scroll Lock is toggled on (its light is on).
bool IsScrollLockToggled();

} // namespace platform
