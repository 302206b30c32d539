// The functions on the call stack, named through the debugger interfaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IVMDebug.h"

// The stored names of the running functions, innermost first; records without a local
// page or whose page has no owner are skipped.
std::vector<std::string> ListCallStackNames(IVMDebugPage& pages, IVMDebugQvbFile& codeFile);

// The stored name of the function at `depth` (0 is the running one); empty for a depth
// outside the stack and for a record without a function.
std::string StackFunctionName(IVMDebugPage& pages, IVMDebugQvbFile& codeFile, int32_t depth);
