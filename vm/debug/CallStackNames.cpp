// The call stack's function names, read as any debugger reads them.
#include "CallStackNames.h"

namespace {
// Turns call stack levels into function names in two steps: a depth gives a local page, and the
// page's owner gives the number the code file names. A negative number at either step means no
// name; the list leaves that level out, while StackFunctionName returns an empty text.
const char* NameAtDepth(IVMDebugPage& pages, IVMDebugQvbFile& codeFile, int32_t depth) {
    const int32_t page = pages.GetStackPage(depth);
    if (page < 0) return nullptr;
    const int32_t function = pages.GetPageOwner(page);
    return function >= 0 ? codeFile.GetFuncName(function) : nullptr;
}
} // namespace

std::vector<std::string> ListCallStackNames(IVMDebugPage& pages, IVMDebugQvbFile& codeFile) {
    std::vector<std::string> names;
    const int32_t depth = pages.GetStackDepth();
    // Skipped levels close up, so a name's position in the list can differ from its depth.
    for (int32_t level = 0; level < depth; ++level)
        if (const char* name = NameAtDepth(pages, codeFile, level)) names.emplace_back(name);
    return names;
}

std::string StackFunctionName(IVMDebugPage& pages, IVMDebugQvbFile& codeFile, int32_t depth) {
    if (depth >= pages.GetStackDepth()) return "";
    const char* name = NameAtDepth(pages, codeFile, depth);
    return name ? name : "";
}
