// CALLHLL: a call of a declared library function with the program's values as arguments.
#include <cstring>

#include "Instructions.h"
#include "LibraryCall.h"
#include "LibraryObjects.h"
#include "PomelVM.h"
#include "TypeCodes.h"

namespace {

// The pages passed by value: made for this call by the program, released after it.
struct SReleaseLists {
    // The entries are page numbers. One parameter adds at most one entry to one of the three
    // lists, so kMaxParams places in each are enough for a call of up to kMaxParams arguments.
    int32_t strings[SHllFunc::kMaxParams];
    int32_t structs[SHllFunc::kMaxParams];
    int32_t arrays[SHllFunc::kMaxParams];
    int32_t stringCount = 0, structCount = 0, arrayCount = 0;
};

// One native argument; libffi reads it by the parameter's type from its first bytes.
union UArgument {
    // Holds the 32 bits of a scalar exactly as popped; a float's bit pattern goes in without
    // conversion.
    int32_t word;
    void* pointer;
};

// These types take one operand cell, and the cell itself is the value handed over.
constexpr bool IsScalarCode(int32_t t) {
    return t == VMT_INT || t == VMT_FLOAT || t == VMT_FUNCTION || t == VMT_BOOL || t == VMT_LI;
}
// These take two cells, a page number and a slot index, and reach the library as an address inside
// the page's slots.
constexpr bool IsScalarRefCode(int32_t t) {
    return t == VMT_REF_INT || t == VMT_REF_FLOAT || t == VMT_REF_FUNCTION || t == VMT_REF_BOOL || t == VMT_REF_LI;
}
// By-value arrays: their page goes on the release list, while the by-reference codes below leave
// it alone. The range test relies on the codes from VMT_ARRAY_INT to VMT_ARRAY_STRUCT being
// consecutive.
constexpr bool IsValueArrayCode(int32_t t) {
    return (t >= VMT_ARRAY_INT && t <= VMT_ARRAY_STRUCT) || t == VMT_ARRAY_FUNCTION || t == VMT_ARRAY_BOOL ||
           t == VMT_ARRAY_LI;
}
constexpr bool IsArrayRefCode(int32_t t) {
    return (t >= VMT_REF_ARRAY_INT && t <= VMT_REF_ARRAY_STRUCT) || t == VMT_REF_ARRAY_FUNCTION ||
           t == VMT_REF_ARRAY_BOOL;
}

// Last argument first, as the program pushed them; stops at the first failure, leaving
// the rest on the operand stack and the pages listed so far unreleased.
bool MarshalArguments(CPomelVM& vm, const SHllFunc& function, UArgument* arguments, SReleaseLists& lists) {
    CLibraryObjects& objects = vm.LibraryObjects();
    // For parameters (int, int reference, string) the program pushed the int, then page and slot
    // index, then the string's page. So i = 2 pops the string page, i = 1 pops the index and then
    // the page, and i = 0 pops the int. Popping in any other order would shift every argument
    // after it.
    for (int32_t i = function.argumentCount - 1; i >= 0; --i) {
        const int32_t type = function.params[static_cast<size_t>(i)].type;
        UArgument& argument = arguments[i];
        int32_t cell = 0;
        if (IsScalarRefCode(type)) {
            int32_t index = 0, page = 0;
            if (!vm.Pop(index) || !vm.Pop(page)) return false;
            CMemoryFrame* frame = vm.Pages().GetPage(page);
            if (!frame) return vm.FatalError("ページが見つからない：命令コード【 CALLHLL 】");
            if (!frame->HasSlot(index)) return vm.FatalError("Int参照変数が見つからない：命令コード【 CALLHLL 】");
            // The library gets the slot's own address, so what it writes there is at once the
            // program's variable. HasSlot must come first because the addition itself checks
            // nothing.
            argument.pointer = frame->Slots() + index;
            continue;
        }
        if (!vm.Pop(cell)) return false;
        if (IsScalarCode(type)) {
            argument.word = cell;
        } else if (type == VMT_STRING || type == VMT_REF_STRING) {
            IString* string = objects.String(cell);
            if (!string) return vm.FatalError("ページが見つからない：命令コード【 CALLHLL_STRING 】");
            argument.pointer = string;
            // Only the by-value code is listed for release; a VMT_REF_STRING page has to outlive
            // the call.
            if (type == VMT_STRING) lists.strings[lists.stringCount++] = cell;
        } else if (type == VMT_STRUCT || type == VMT_REF_STRUCT) {
            IVMStruct3* structure = objects.Struct(cell);
            if (!structure) return vm.FatalError("構造体フレームの取得に失敗：命令コード【 CALLHLL_STRUCT 】");
            argument.pointer = structure;
            if (type == VMT_STRUCT) lists.structs[lists.structCount++] = cell;
        } else if (IsValueArrayCode(type) || IsArrayRefCode(type)) {
            IVMArray2* array = objects.Array(cell);
            if (!array) return vm.FatalError("配列フレームの取得に失敗：命令コード【 CALLHLL_ARRAY 】");
            argument.pointer = array;
            if (IsValueArrayCode(type)) lists.arrays[lists.arrayCount++] = cell;
        } else if (type == VMT_IMAINSYSTEM) {
            // A cell was popped for this parameter too, but its value is dropped: the library gets
            // the host pointer instead.
            argument.pointer = vm.Host();
        } else {
            return vm.FatalError("対応してない形式のＨＬＬ引数 %d：命令コード【 CALLHLL 】", type);
        }
    }
    return true;
}

// The address and the call interface, found once per function record.
bool Bind(CPomelVM& vm, SHllFunc& function, uint32_t libraryIndex) {
    SHllLibrary* library = vm.Image().GetHllLibrary(libraryIndex);
    void* address = nullptr;
    // The chain stops at the first miss, so the address is looked up only when the library record
    // exists, and the interface is prepared only after that lookup succeeds.
    if (!library || !hll::GetProcAddress(*library, function, address) ||
        !(function.callInterface = hll::PrepareCall(function)))
        return vm.InstructionError("CALLHLL",
                                   "HLLファイル【 %s(番号 : %d) 】のHLL関数【 %s 】のハンドル取得に失敗しました\n"
                                   "対応するDLLがロードされていないか、関数がエクスポートされていない可能性があります",
                                   library ? library->name.c_str() : "", static_cast<int32_t>(libraryIndex),
                                   function.name.c_str());
    // Set last, because Op_CALLHLL takes a non-null boundAddress as proof that callInterface is
    // ready too. After a failure it stays unset, so a later call would bind again.
    function.boundAddress = address;
    return true;
}

// The native result as the declared return type wants it; false after the error.
bool PushResult(CPomelVM& vm, int32_t type, const uint64_t& raw) {
    int32_t low;
    // On a little-endian machine the first four bytes are the low 32 bits; copying them keeps a
    // float's bit pattern intact.
    std::memcpy(&low, &raw, 4);
    switch (type) {
    case VMT_VOID: return true;
    case VMT_INT: case VMT_FUNCTION: case VMT_FLOAT: return vm.Push(low);
    // Only the lowest byte counts: 0x00000101 becomes 1.
    case VMT_BOOL: return vm.Push(low & 0xFF);
    // Zero and negative results are pushed as 0: -5 gives 0, while 7 stays 7.
    case VMT_LI: return vm.Push(low >= 1 ? low : 0);
    case VMT_STRING: {
        // The returned object stays the library's: only its text is taken.
        IString* string;
        std::memcpy(&string, &raw, sizeof string);
        // A null object and a null text both end as an empty string page, so the program still
        // receives a page number.
        const char* text = string ? string->Get() : nullptr;
        int32_t page;
        if (!vm.Pages().CreateStringPage(text ? text : "", page))
            return vm.FatalError("文字列フレームの生成に失敗：命令コード【 CALLHLL 】");
        return vm.Push(page);
    }
    default: return vm.FatalError("Hll関数戻り値の判定に失敗%d：命令コード【 CALLHLL 】", type);
    }
}

// Stops at the first page that can't be released, leaving the later ones in the list untouched.
// The message goes through "%s" so that it is never read as a format itself.
bool ReleaseAll(CPomelVM& vm, const int32_t* pages, int32_t count, const char* message) {
    for (int32_t i = 0; i < count; ++i)
        if (!vm.Pages().ReleasePage(pages[i])) return vm.FatalError("%s", message);
    return true;
}

} // namespace

bool Op_CALLHLL(CPomelVM& vm) {
    const auto libraryIndex = static_cast<uint32_t>(vm.ReadOperand());
    const auto functionIndex = static_cast<uint32_t>(vm.ReadOperand());
    SHllFunc* function = vm.Image().GetHllFunc(libraryIndex, functionIndex);
    if (!function) return vm.FatalError("HLL関数情報の取得に失敗：命令コード【 CALLHLL 】");
    if (function->argumentCount < 0)
        return vm.InstructionError("CALLHLL", "引数要素が【 %d 】個です", function->argumentCount);

    UArgument arguments[SHllFunc::kMaxParams];
    void* argumentAddresses[SHllFunc::kMaxParams];
    SReleaseLists lists;
    if (!MarshalArguments(vm, *function, arguments, lists)) {
        vm.Halt();
        return false;
    }
    // Binding happens on the first call that gets this far, with the arguments already popped;
    // later calls reuse the address kept in the function record.
    if (!function->boundAddress && !Bind(vm, *function, libraryIndex)) {
        vm.Halt();
        return false;
    }
    // libffi wants the address of each value. For a string, array or structure that is the address
    // of the union holding the pointer, not the pointer itself.
    for (int32_t i = 0; i < function->argumentCount; ++i)
        argumentAddresses[i] = &arguments[i];
    // Room for any result libffi writes: it widens small integers to a whole register.
    alignas(8) uint64_t raw = 0;
    static_assert(sizeof raw >= sizeof(ffi_arg));
    // Enter and leave enclose just the native call, so marshalling, pushing the result and
    // releasing pages fall outside the profiled span.
    if (vm.Profiling()) vm.Profiler().EnterLibraryFunction(functionIndex, libraryIndex);
    ffi_call(&function->callInterface->cif, reinterpret_cast<void (*)()>(function->boundAddress), &raw,
             function->argumentCount ? argumentAddresses : nullptr);
    if (vm.Profiling()) vm.Profiler().LeaveLibraryFunction(functionIndex, libraryIndex);

    // Must come before the releases: a library may return the object of one of its own by-value
    // string arguments, and its text has to be copied while that page still exists.
    if (!PushResult(vm, function->returnType, raw)) return false;
    return ReleaseAll(vm, lists.strings, lists.stringCount,
                      "存在しない文字列フレームを削除しようとしている：命令コード【 CALL_HELL_STRING 】") &&
           ReleaseAll(vm, lists.structs, lists.structCount,
                      "存在しない構造体フレームを削除しようとしている：命令コード【 CALL_HELL_STRING 】") &&
           ReleaseAll(vm, lists.arrays, lists.arrayCount,
                      "存在しない配列フレームを削除しようとしている：命令コード【 CALL_HELL_STRING 】");
}
