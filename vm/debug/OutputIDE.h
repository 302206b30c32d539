// SOutputIDE: the development output channel as other libraries get it.
#pragma once

#include "VMInterfaces.h"

class CPomelVM;

struct SOutputIDE final : IOutputIDE {
    explicit SOutputIDE(CPomelVM& vm) : vm(vm) {}
    void Output(const char* text) override;
    CPomelVM& vm;
};
