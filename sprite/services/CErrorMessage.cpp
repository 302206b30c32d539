// CErrorMessage: formatting, and the two ways a report is shown.
#include "CErrorMessage.h"

#include "DebugOutput.h"
#include "Encoding.h"
#include "FormatString.h"
#include "IErrorMsgBox.h"
#include "IVM.h"
#include "MessageBox.h"

#include <cstdarg>
#include <string>

// The text is fully formatted before it reaches Show, which takes it as plain text. The result is
// 0 on every path.
int32_t CErrorMessage::Open(const char* format, ...) {
    if (!format) {
        platform::DebugOutput(platform::SystemText("〓ERROR〓 format=NULL @ CErrorMessage::Open @ PRAX2\n"));
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatStringV(format, arguments);
    va_end(arguments);
    Show(text.c_str());
    return 0;
}

int32_t CErrorMessage::ReportText(const char* text) {
    // Passing the text as an argument keeps its percent signs literal: "50%d" is shown as it
    // stands.
    return Open("%s\n", text ? text : "");
}

void CErrorMessage::Show(const char* text) {
    if (vm_) {
        // Once a VM is set, its dialog is the only route; the message box below serves only while
        // `vm_` is null.
        if (auto* box = static_cast<IErrorMsgBox*>(vm_->GetInterface(&IID_IErrorMsgBox))) box->Show(text);
        return;
    }
    // Failures of start-up before the VM's interfaces are handed over.
    platform::DebugOutput(platform::SystemText("〓ERROR〓 m_pIVM=NULL @ CErrorMessage::Open @ PRAX2\n"));
    platform::MessageBoxRequest request;
    request.text = text;
    request.warningIcon = true;
    platform::ShowMessageBox(request);
}

// The pointers are stored without taking references, so the objects must outlive their use here. A
// null `vm` puts reports back on the message box.
void CErrorMessage::SetVMInterfaces(IVM* vm, IMsgBox* msgBox, IShutdown* shutdown, IVMDebug* debug,
                                    IVMDebugQvbFile* qvbFile, IVMDebugPage* page) {
    vm_ = vm;
    msgBox_ = msgBox;
    shutdown_ = shutdown;
    debug_ = debug;
    qvbFile_ = qvbFile;
    page_ = page;
}
