// CCompressor: one deflate pass into a buffer of the worst-case size, then trimmed.
#include "Compressor.h"

#include "CompressedFormat.h"
#include "MemoryBlock.h"

#include <cstdint>

IMemory* CCompressor::Compress(const void* source, uint32_t size) {
    if (!source && size > 0) return nullptr;

    z_stream stream{};
    if (deflateInit2(&stream, sablewick::kLevel, Z_DEFLATED, sablewick::kWindowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return nullptr;

    // IMemory sizes are int32: a stream that might not fit is refused up front.
    const uLong bound = deflateBound(&stream, size);
    CMemoryBlock* memory = nullptr;
    if (bound <= INT32_MAX) {
        memory = new (std::nothrow) CMemoryBlock;
        if (memory && !memory->Alloc(static_cast<int32_t>(bound))) {
            memory->Release();
            memory = nullptr;
        }
    }
    if (!memory) {
        deflateEnd(&stream);
        return nullptr;
    }

    // zlib only reads through next_in; its const-less field is historical.
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = size;
    stream.next_out = memory->GetBuffer();
    stream.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);

    if (result != Z_STREAM_END || !memory->Resize(static_cast<int32_t>(written))) {
        memory->Release();
        return nullptr;
    }
    return memory;
}
