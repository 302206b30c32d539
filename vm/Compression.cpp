// Obtaining and releasing the compression library's objects.
#include "Compression.h"

#include "InterfaceFromModule.h"

namespace {

// Nulling the pointer makes a repeated release harmless, such as the destructor's after an
// explicit Release.
template <typename T>
void ReleaseInterface(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

template <typename T>
bool GetInterface(T*& object, const GUID& iid) {
    // The old object goes first, so when the library gives nothing the holder is left with null,
    // not with its former object.
    ReleaseInterface(object);
    object = static_cast<T*>(CreateInterfaceFromModule(kCompressionModuleName, &iid));
    return object != nullptr;
}

} // namespace

void SCompression::Release() {
    ReleaseInterface(compressor);
    ReleaseInterface(decompressor);
}

bool GetDecompressInterface(SCompression& holder) { return GetInterface(holder.decompressor, IID_IDecompressor); }
bool GetCompressInterface(SCompression& holder) { return GetInterface(holder.compressor, IID_ICompressor); }
