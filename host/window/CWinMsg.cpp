// The pump interface of the main window.
#include "CWinMsg.h"

#include "CMainWindow.h"

bool CWinMsg::PumpMessages() {
    return window_ && enabled_ && window_->PumpMessages();
}

bool CWinMsg::CanContinue() {
    return window_ && enabled_ && window_->CanContinue();
}
