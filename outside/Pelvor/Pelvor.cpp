// The CG decoder library: its export and the decoder that picks a reader by signature.
#include "Decoders.h"

#include "RefCounted.h"
#include "Surface.h"

#include <new>
#include <type_traits>

namespace {

// CreateInterface hands out a decoder for one identifier; its Decode asks FormatOf for the
// signature and passes the same bytes on to the matching reader. The object keeps no state besides
// its reference count, so calls need no order.
class CDecodeCG final : public CRefCounted<IDecodeCG, CDecodeCG> {
  public:
    ISurface* Decode(const void* data, int32_t size) override {
        // A negative size would become a huge size_t in the cast below.
        if (!data || size <= 0) return nullptr;
        const auto* bytes = static_cast<const uint8_t*>(data);
        const auto length = static_cast<size_t>(size);
        switch (pelvor::FormatOf(bytes, length)) {
        case kCGFormatBmp:
            return pelvor::DecodeBmp(bytes, length);
        case kCGFormatPng:
            return pelvor::DecodePng(bytes, length);
        case kCGFormatJpeg:
            return pelvor::DecodeJpeg(bytes, length);
        default:
            return nullptr;
        }
    }
    int32_t GetFormat(const void* data, int32_t size) override {
        // Null data needs no test here: FormatOf answers it with kCGFormatUnknown.
        return size <= 0 ? kCGFormatUnknown
                         : pelvor::FormatOf(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
    }
};

} // namespace

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IDecodeCG)) return nullptr;
    return new (std::nothrow) CDecodeCG;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
