// The address and call-interface side of library function calls.
#include "LibraryCall.h"

#include "Module.h"
#include "TypeCodes.h"

namespace hll {

// Binds declared library functions for native calls through libffi. GetProcAddress finds the
// export's address, keeping the module handle and the found addresses in the library record.
// PrepareCall maps the declared codes through ParameterType and ResultType and builds the call
// interface from the resulting types.
ffi_type* ParameterType(int32_t code) {
    switch (code) {
    case VMT_INT: case VMT_FUNCTION: case VMT_LI: return &ffi_type_sint32;
    case VMT_FLOAT: return &ffi_type_float;
    case VMT_BOOL: return &ffi_type_uint8;
    case VMT_REF_INT: case VMT_REF_FLOAT: case VMT_REF_FUNCTION: case VMT_REF_BOOL: case VMT_REF_LI:
    case VMT_STRING: case VMT_REF_STRING: case VMT_STRUCT: case VMT_REF_STRUCT:
    case VMT_ARRAY_INT: case VMT_ARRAY_FLOAT: case VMT_ARRAY_STRING: case VMT_ARRAY_STRUCT:
    case VMT_ARRAY_FUNCTION: case VMT_ARRAY_BOOL: case VMT_ARRAY_LI:
    case VMT_REF_ARRAY_INT: case VMT_REF_ARRAY_FLOAT: case VMT_REF_ARRAY_STRING: case VMT_REF_ARRAY_STRUCT:
    case VMT_REF_ARRAY_FUNCTION: case VMT_REF_ARRAY_BOOL:
    case VMT_IMAINSYSTEM: return &ffi_type_pointer;
    default: return nullptr;
    }
}

ffi_type* ResultType(int32_t code) {
    switch (code) {
    case VMT_VOID: return &ffi_type_void;
    case VMT_FLOAT: return &ffi_type_float;
    case VMT_STRING: return &ffi_type_pointer;
    case VMT_BOOL: return &ffi_type_uint8;
    default: return &ffi_type_sint32;
    }
}

bool GetProcAddress(SHllLibrary& library, const SHllFunc& function, void*& address) {
    if (auto cached = library.addressCache.find(function.name); cached != library.addressCache.end()) {
        address = cached->second;
        return true;
    }
    if (!library.moduleHandle) library.moduleHandle = platform::FindLoadedModule(library.name);
    if (!library.moduleHandle) return false;
    void* found = platform::FindExport(library.moduleHandle, function.name.c_str());
    if (!found) return false;
    // Only found addresses are cached, so a missing export is searched for again at the next call.
    library.addressCache.emplace(function.name, found);
    address = found;
    return true;
}

std::shared_ptr<SHllCallInterface> PrepareCall(const SHllFunc& function) {
    auto call = std::make_shared<SHllCallInterface>();
    // ParameterType gives null for a code it does not accept, and that null would go into the list
    // libffi reads, so the codes must be checked beforehand.
    for (const SHllParam& param : function.params)
        call->argumentTypes.push_back(ParameterType(param.type));
    const auto count = static_cast<unsigned>(call->argumentTypes.size());
    // libffi keeps the pointer to the type list and makes no copy. The list must therefore not
    // change after this and must live as long as the cif, which sharing one object ensures.
    if (ffi_prep_cif(&call->cif, FFI_DEFAULT_ABI, count, ResultType(function.returnType),
                     count ? call->argumentTypes.data() : nullptr) != FFI_OK)
        return nullptr;
    return call;
}

} // namespace hll
