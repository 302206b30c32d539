// The restart request.
#include "CReset.h"

#include "CMainSystem.h"
#include "CMainWindow.h"

// Releases the VM and blanks the window before raising the flag that makes PumpMessages answer
// false.
void CReset::Reset() {
    if (system_.IsResetRequested()) return;
    if (IVM* vm = system_.GetLoadedVM()) vm->Release();
    window_.ClearMainSurface();
    window_.PresentMainSurface();
    system_.RequestReset();
    resetOnce_ = true;
}
