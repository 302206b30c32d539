// The restart request.
#include "CReset.h"

#include "CMainWindow.h"

void CReset::Reset() {
    if (window_.BeginReset()) resetOnce_ = true;
}
