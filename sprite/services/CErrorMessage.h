// CErrorMessage: the engine's error reporter, through the VM's error dialog once it knows the VM.
#pragma once

#include "IErrorMessage.h"
#include "RefCounted.h"

class CErrorMessage final : public CRefCounted<IPraxErrorMessage, CErrorMessage> {
  public:
    int32_t Open(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void SetVMInterfaces(IVM* vm, IMsgBox* msgBox, IShutdown* shutdown, IVMDebug* debug,
                         IVMDebugQvbFile* qvbFile, IVMDebugPage* page) override;
    // Shows the text followed by a line break, never taking it as a format. Always 0.
    int32_t ReportText(const char* text);

  private:
    void Show(const char* text);

    IVM* vm_ = nullptr;
    IMsgBox* msgBox_ = nullptr;
    IShutdown* shutdown_ = nullptr;
    IVMDebug* debug_ = nullptr;
    IVMDebugQvbFile* qvbFile_ = nullptr;
    IVMDebugPage* page_ = nullptr;
};
