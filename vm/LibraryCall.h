// Binding a declared library function: the export's address and its native call interface.
#pragma once

#include <ffi.h>

#include <cstdint>
#include <vector>

#include "ProgramImage.h"

// The libffi description of one declared function, prepared once when it is bound.
struct SHllCallInterface {
    ffi_cif cif{};
    std::vector<ffi_type*> argumentTypes;
};

namespace hll {

// The native form of a parameter code that the call accepts (null for any other code).
ffi_type* ParameterType(int32_t code);
// The native form of a result code; a code outside the accepted set is called as int.
ffi_type* ResultType(int32_t code);
// The export's address through the library's caches: the module is looked up among the
// loaded ones until found, each export name once. Silent; false when either is missing.
bool GetProcAddress(SHllLibrary& library, const SHllFunc& function, void*& address);
// The call interface of `function`, whose parameter codes are all accepted; null when
// libffi refuses it.
std::shared_ptr<SHllCallInterface> PrepareCall(const SHllFunc& function);

} // namespace hll
