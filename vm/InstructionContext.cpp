// The error operations of the families' view of the machine: formatted here, raised by the machine.
#include "InstructionContext.h"

#include "Encoding.h"
#include "FormatString.h"

#include <cstdarg>

bool FatalError(CInstructionContext vm, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatStringV(platform::SystemText(format), arguments);
    va_end(arguments);
    return vm.vm_->FatalError("%s", message.c_str());
}

bool InstructionError(CInstructionContext vm, const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatStringV(platform::SystemText(format), arguments);
    va_end(arguments);
    return vm.vm_->InstructionError(name, "%s", message.c_str());
}
