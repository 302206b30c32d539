// CFlashMemberDecoder: a member is handed on when it opens like a movie file, plain or
// compressed; the movie reader does the rest, compressed bodies included.
#include "FlashMemberDecoder.h"

#include "MemoryBlock.h"

#include <cstring>
#include <new>

namespace {

// Signature and version, then the 32-bit file length.
constexpr int32_t kMovieHeaderSize = 8;

bool OpensLikeMovie(const uint8_t* bytes) {
    return (bytes[0] == 'F' || bytes[0] == 'C') && bytes[1] == 'W' && bytes[2] == 'S';
}

} // namespace

IMemory* CFlashMemberDecoder::Decode(const void* data, int32_t size) {
    if (!data || size < kMovieHeaderSize) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!OpensLikeMovie(bytes)) return nullptr;
    auto* decoded = new (std::nothrow) CMemoryBlock;
    if (!decoded) return nullptr;
    if (!decoded->Alloc(size)) {
        decoded->Release();
        return nullptr;
    }
    std::memcpy(decoded->GetBuffer(), bytes, size_t(size));
    return decoded;
}
