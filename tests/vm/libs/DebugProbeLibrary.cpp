// A library that a program calls through CALLHLL to look at itself the way an outside
// debugger does: it finds the loaded VM library among the modules, asks its export
// GetDebugInterface for the debugger interfaces and writes every answer as a trace line.
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>

#include "IVM.h"
#include "IVMDebug.h"
#include "Interface.h"
#include "Module.h"
#include "TraceLine.h"

// Lets an assembled program report on the machine that is running it. Gate traces which debugger
// interfaces are handed out and the debug mode; Inspect follows the call stack, pages and symbols,
// then asks the slots for indexes outside their range. Both fetch their interfaces anew through
// Ask and keep nothing between calls. The trace lines come out in a fixed order, so a changed
// format or order changes the trace. The exports have C linkage to keep their names unmangled for
// lookup by name.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kTrace = "DEBUG_PROBE_TRACE";

// {C9EB442C-0BBD-4431-BCAE-9C5423A66D61}
constexpr GUID kSetTraceCallback = {
    0xC9EB442C, 0x0BBD, 0x4431, {0xBC, 0xAE, 0x9C, 0x54, 0x23, 0xA6, 0x6D, 0x61}};

// Null means either that the export was not found or that it refused the identifier; the caller
// cannot tell which.
void* Ask(const GUID& iid) {
    using GetDebugInterfaceFunction = void* (*)(const GUID*);
    auto ask = reinterpret_cast<GetDebugInterfaceFunction>(
        platform::FindExport(platform::FindLoadedModule("Quennic"), "GetDebugInterface"));
    return ask ? ask(&iid) : nullptr;
}

// This export takes no identifier and gives the machine itself, which Gate then asks for its debug
// mode.
IVM* Machine() {
    auto entry = reinterpret_cast<GetVMInterfaceFunction>(
        platform::FindExport(platform::FindLoadedModule("Quennic"), "GetInterface"));
    return entry ? entry() : nullptr;
}

// Addresses differ from run to run, so the trace only says whether there was one.
const char* Set(const void* answer) {
    return answer ? "set" : "null";
}
// Passing null for %s is undefined, so a missing name is written as the word "null".
const char* Text(const char* text) {
    return text ? text : "null";
}

// One slot asked with the three arguments that name nothing: -1, the count, INT_MAX.
template <class Result, class Ask> void OutOfRange(const char* slot, int32_t count, Ask ask) {
    // The three answers go on one line after the slot's name. The branch is chosen at compile time
    // because std::to_string does not accept pointers; for names, too, only "set" or "null" is
    // written, not the text.
    std::string answers;
    for (int32_t argument : {-1, count, INT_MAX}) {
        const Result result = ask(argument);
        if constexpr (std::is_pointer_v<Result>)
            answers += std::string(" ") + Set(result);
        else
            answers += " " + std::to_string(result);
    }
    AppendTraceLine(kTrace, "%s%s", slot, answers.c_str());
}

} // namespace

// Which identifiers the export answers, and whether the machine says it is in debug mode.
EXPORT void Gate() {
    AppendTraceLine(kTrace,
                    "IVMDebug=%s IVMDebugPage=%s IVMDebugPage2=%s IVMDebugQvbFile=%s IVMSetTraceCallback=%s",
                    Set(Ask(IID_IVMDebug)), Set(Ask(IID_IVMDebugPage)), Set(Ask(IID_IVMDebugPage2)),
                    Set(Ask(IID_IVMDebugQvbFile)), Set(Ask(kSetTraceCallback)));
    auto* mode = static_cast<IVMDebugMode*>(Machine()->GetInterface(&IID_IVMDebugMode));
    AppendTraceLine(kTrace, "IsDebugMode=%d", mode->IsDebugMode() ? 1 : 0);
}

// Called from the test's program with a string page, an array page and a page number
// just freed; inner's variables are a string and an array, member 0 of structure 0 an int.
EXPORT void Inspect(int32_t text, int32_t list, int32_t freed) {
    auto* pages = static_cast<IVMDebugPage*>(Ask(IID_IVMDebugPage));
    auto* code = static_cast<IVMDebugQvbFile*>(Ask(IID_IVMDebugQvbFile));
    auto* debug = static_cast<IVMDebug*>(Ask(IID_IVMDebug));
    // Everything below uses all three interfaces, so one missing ends the inspection with a single
    // trace line.
    if (!pages || !code || !debug) {
        AppendTraceLine(kTrace, "no interfaces");
        return;
    }
    const int32_t depth = pages->GetStackDepth();
    AppendTraceLine(kTrace, "depth=%d bottom=%d", depth, pages->GetStackPage(depth - 1));
    std::string names;
    // A level without a page, or whose page has no owning function, is left out, so there can be
    // fewer names than `depth`. The page is checked first, so a negative number is not passed to
    // GetPageOwner.
    for (int32_t level = 0; level < depth; ++level) {
        const int32_t page = pages->GetStackPage(level);
        const int32_t function = page >= 0 ? pages->GetPageOwner(page) : -1;
        if (function >= 0) names += std::string(names.empty() ? "" : ",") + Text(code->GetFuncName(function));
    }
    AppendTraceLine(kTrace, "names=%s", names.c_str());
    const int32_t local = pages->GetLocalPage();
    AppendTraceLine(kTrace, "local: top=%d current=%d kind=%d refs=%d", local == pages->GetStackPage(0),
                    local == pages->GetCurrentPage(), pages->GetPageKind(local), pages->GetRefCount(local));
    // The object's page leads to its structure number, and that number to the name in the code
    // file.
    const int32_t object = pages->GetThisPage();
    AppendTraceLine(kTrace, "this: kind=%d struct=%s", pages->GetPageKind(object),
                    Text(code->GetStructName(pages->GetPageStructNum(object))));
    AppendTraceLine(kTrace, "global: kind=%d", pages->GetPageKind(pages->GetGlobalPage()));
    // Asks about a number that no longer names a live page, to show what a stale page number
    // gives.
    AppendTraceLine(kTrace, "freed: kind=%d refs=%d memory=%s", pages->GetPageKind(freed),
                    pages->GetRefCount(freed), Set(pages->GetPageMemory(freed)));
    IMemory* textMemory = pages->GetPageMemory(text);
    // A size of -1 marks a page without memory, which keeps it apart from an empty one with size
    // 0.
    AppendTraceLine(kTrace, "string: kind=%d owner=%d struct=%d refs=%d bytes=%d depth=%d",
                    pages->GetPageKind(text), pages->GetPageOwner(text), pages->GetPageStructNum(text),
                    pages->GetRefCount(text), textMemory ? textMemory->GetSize() : -1,
                    pages->GetArrayDepth(text));
    // The upper dimension's slots are the pages of the lower one.
    IMemory* listMemory = pages->GetPageMemory(list);
    // Reads the first slot only if the memory exists and holds at least one four-byte slot.
    // Otherwise `lower` is -1, and the trace below shows the depth answered for that. The element
    // count is the size divided by 4, so 12 bytes are 3 elements.
    const int32_t lower =
        listMemory && listMemory->GetSize() >= 4 ? *reinterpret_cast<int32_t*>(listMemory->GetBuffer()) : -1;
    AppendTraceLine(kTrace, "array: kind=%d depth=%d type=%d struct=%s elements=%d lower depth=%d",
                    pages->GetPageKind(list), pages->GetArrayDepth(list), pages->GetArrayType(list),
                    Text(code->GetStructName(pages->GetArrayStructNum(list))),
                    listMemory ? listMemory->GetSize() / 4 : -1, pages->GetArrayDepth(lower));
    // The owner of the local page is a function number, and that number selects whose variables
    // are asked for. Index 1 is the second variable, the array.
    const int32_t inner = pages->GetPageOwner(local);
    AppendTraceLine(kTrace, "symbols: locals=%d %s:%d globals=%d %s:%d members=%d %s:%d",
                    code->GetLocalNumof(inner), Text(code->GetLocalName(inner, 1)),
                    code->GetLocalType(inner, 1), code->GetGlobalNumof(), Text(code->GetGlobalName(0)),
                    code->GetGlobalType(0), code->GetMemberNumof(0), Text(code->GetMemberName(0, 0)),
                    code->GetMemberType(0, 0));
    // Writes 1 or 0 instead of the position, so the trace does not change when the program's code
    // moves.
    AppendTraceLine(kTrace, "ip inside the code: %d", debug->GetIP() > 0);

    // Valid page numbers run from 0 to one below this count, so the count itself is the first
    // number past the end.
    const int32_t pageCount = pages->GetPageNumof();
    OutOfRange<IMemory*>("GetPageMemory", pageCount, [&](int32_t n) { return pages->GetPageMemory(n); });
    OutOfRange<int32_t>("GetPageKind", pageCount, [&](int32_t n) { return pages->GetPageKind(n); });
    OutOfRange<int32_t>("GetPageOwner", pageCount, [&](int32_t n) { return pages->GetPageOwner(n); });
    OutOfRange<int32_t>("GetPageStructNum", pageCount, [&](int32_t n) { return pages->GetPageStructNum(n); });
    OutOfRange<int32_t>("GetArrayDepth", pageCount, [&](int32_t n) { return pages->GetArrayDepth(n); });
    OutOfRange<int32_t>("GetArrayType", pageCount, [&](int32_t n) { return pages->GetArrayType(n); });
    OutOfRange<int32_t>("GetArrayStructNum", pageCount,
                        [&](int32_t n) { return pages->GetArrayStructNum(n); });
    OutOfRange<int32_t>("GetRefCount", pageCount, [&](int32_t n) { return pages->GetRefCount(n); });
    OutOfRange<int32_t>("GetStackPage", depth, [&](int32_t n) { return pages->GetStackPage(n); });
    // The calling program's four functions and two structures.
    const int32_t functions = 4, structures = 2, globals = code->GetGlobalNumof();
    // The counts of functions and structures are written by hand. They must follow the calling
    // program: with a fifth function, 4 would name a real one and the line would no longer show an
    // out-of-range answer.
    OutOfRange<const char*>("GetFuncName", functions, [&](int32_t n) { return code->GetFuncName(n); });
    OutOfRange<const char*>("GetStructName", structures, [&](int32_t n) { return code->GetStructName(n); });
    OutOfRange<int32_t>("GetLocalNumof", functions, [&](int32_t n) { return code->GetLocalNumof(n); });
    // The function stays valid and just the variable index is out of range; 2 is the number of
    // inner's variables. The member slots further down do the same with structure 0 and its single
    // member.
    OutOfRange<int32_t>("GetLocalType", 2, [&](int32_t n) { return code->GetLocalType(inner, n); });
    OutOfRange<const char*>("GetLocalName", 2, [&](int32_t n) { return code->GetLocalName(inner, n); });
    OutOfRange<int32_t>("GetGlobalType", globals, [&](int32_t n) { return code->GetGlobalType(n); });
    OutOfRange<const char*>("GetGlobalName", globals, [&](int32_t n) { return code->GetGlobalName(n); });
    OutOfRange<int32_t>("GetMemberNumof", structures, [&](int32_t n) { return code->GetMemberNumof(n); });
    OutOfRange<int32_t>("GetMemberType", 1, [&](int32_t n) { return code->GetMemberType(0, n); });
    OutOfRange<const char*>("GetMemberName", 1, [&](int32_t n) { return code->GetMemberName(0, n); });
}
