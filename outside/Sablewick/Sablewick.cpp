// The compression library's export: its two objects by identifier.
#include "Compressor.h"
#include "Decompressor.h"

#include <new>
#include <type_traits>

// Creates a new object for either known identifier, with its one reference passing to the caller;
// null means an unknown or null identifier, or no memory.
ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (IsEqualGuid(*iid, IID_IDecompressor)) return new (std::nothrow) CDecompressor;
    if (IsEqualGuid(*iid, IID_ICompressor)) return new (std::nothrow) CCompressor;
    return nullptr;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
