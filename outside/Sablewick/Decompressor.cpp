// CDecompressor: inflates one whole stream, bounded by the destination's size.
#include "Decompressor.h"

#include "CompressedFormat.h"

bool CDecompressor::Decompress(void* destination, uint32_t destinationSize, const void* source,
                               uint32_t sourceSize) {
    if ((!destination && destinationSize > 0) || !source || sourceSize == 0) return false;

    // zlib refuses a null output pointer even when no output room is asked for.
    Bytef noRoom = 0;
    z_stream stream{};
    if (inflateInit2(&stream, sablewick::kWindowBits) != Z_OK) return false;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = sourceSize;
    stream.next_out = destination ? static_cast<Bytef*>(destination) : &noRoom;
    stream.avail_out = destinationSize;

    // One call with the whole input: the stream must end (its Adler-32 checked) within
    // the destination. Anything else is corrupt, truncated or too large for the room.
    // Bytes after the stream's end are ignored.
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}
