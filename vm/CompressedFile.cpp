// Writing and reading compressed save files through the holder's library objects.
#include "CompressedFile.h"

#include "LittleEndian.h"

#include <cstring>

bool WriteCompressedFile(SCompression& holder, const char* path, const void* data, int32_t size) {
    if (!holder.compressor || size < 0) return false;
    IMemory* packed = holder.compressor->Compress(data, static_cast<uint32_t>(size));
    if (!packed) return false;
    const int64_t packedSize = packed->GetSize() > 0 ? packed->GetSize() : 0;
    CByteBlock file;
    if (packedSize > INT32_MAX - kCompressedFileHeaderSize ||
        !file.SetSize(static_cast<int32_t>(kCompressedFileHeaderSize + packedSize))) {
        packed->Release();
        return false;
    }
    uint8_t* bytes = file.Data();
    bytes[0] = 'G';
    bytes[1] = 'D';
    bytes[2] = holder.version1;
    bytes[3] = holder.version2;
    WriteLittleEndian32(bytes + 4, size);
    if (packedSize > 0) std::memcpy(bytes + kCompressedFileHeaderSize, packed->GetBuffer(), packedSize);
    packed->Release();
    return WriteBlockToFile(path, file.Data(), file.Size());
}

namespace {

// Marks the last byte of the room before inflating; any value other than the usual last
// bytes of a save (NULs and the bytes of small ints) will do.
constexpr uint8_t kUnwrittenMark = 0xA5;

// Inflates into `size` bytes of uncleared room. A stream shorter than the recorded size
// must leave zeroes, never old bytes; the decompressor leaves the room past its data as it
// was, so a last byte that no longer holds the mark proves that the data filled the room,
// and only a stream whose last byte may be the mark is inflated again into cleared room.
bool DecompressWhole(IDecompressor& decompressor, uint8_t* room, uint32_t size, const uint8_t* packed,
                     uint32_t packedSize) {
    if (size == 0) return decompressor.Decompress(room, 0, packed, packedSize);
    room[size - 1] = kUnwrittenMark;
    if (!decompressor.Decompress(room, size, packed, packedSize)) return false;
    if (room[size - 1] != kUnwrittenMark) return true;
    std::memset(room, 0, size);
    return decompressor.Decompress(room, size, packed, packedSize);
}

// The file's data into `block`; false leaves the block as it stands, maybe half-written.
bool ReadAndInflate(CByteBlock& block, SCompression& holder, const char* path) {
    CByteBlock file;
    if (!ReadFileToBlock(path, file, kMaxSaveDataSize) || file.Size() < kCompressedFileHeaderSize) return false;
    const uint8_t* bytes = file.Data();
    if (bytes[0] != 'G' || bytes[1] != 'D' || bytes[2] != holder.version1 || bytes[3] != holder.version2)
        return false;
    const uint32_t rawSize = static_cast<uint32_t>(ReadLittleEndian32(bytes + 4));
    const uint32_t packedSize = static_cast<uint32_t>(file.Size() - kCompressedFileHeaderSize);
    if (rawSize > kMaxSaveDataSize || !IsPlausibleUnpackedSize(packedSize, rawSize)) return false;
    if (!holder.decompressor || !block.SetSize(static_cast<int32_t>(rawSize))) return false;
    return DecompressWhole(*holder.decompressor, block.Data(), rawSize, bytes + kCompressedFileHeaderSize, packedSize);
}

} // namespace

bool ReadCompressedFile(CByteBlock& block, SCompression& holder, const char* path) {
    if (ReadAndInflate(block, holder, path)) return true;
    block.SetSize(0); // whatever it held, nothing of a failed read is left to be taken for data
    return false;
}
