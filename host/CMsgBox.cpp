// The game's message box.
#include "CMsgBox.h"

#include "MessageBox.h"

// Both boxes go through the platform's message box with the stored owner and caption; a null text
// is shown as an empty one.
int32_t CMsgBox::MsgBox(const char* text) {
    platform::ShowMessageBox({owner_, caption_, text ? text : "", platform::MessageBoxButtons::Ok});
    return kMsgBoxOk;
}

int32_t CMsgBox::MsgBoxOkCancel(const char* text) {
    platform::MessageBoxAnswer answer =
        platform::ShowMessageBox({owner_, caption_, text ? text : "", platform::MessageBoxButtons::OkCancel});
    // Every answer other than Ok is reported as cancel.
    return answer == platform::MessageBoxAnswer::Ok ? kMsgBoxOk : kMsgBoxCancel;
}
