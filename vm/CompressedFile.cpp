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

bool ReadCompressedFile(CByteBlock& block, SCompression& holder, const char* path) {
    CByteBlock file;
    if (!ReadFileToBlock(path, file, kMaxSaveDataSize) || file.Size() < kCompressedFileHeaderSize) return false;
    const uint8_t* bytes = file.Data();
    if (bytes[0] != 'G' || bytes[1] != 'D' || bytes[2] != holder.version1 || bytes[3] != holder.version2)
        return false;
    const uint32_t rawSize = static_cast<uint32_t>(ReadLittleEndian32(bytes + 4));
    const uint32_t packedSize = static_cast<uint32_t>(file.Size() - kCompressedFileHeaderSize);
    if (rawSize > kMaxSaveDataSize || !IsPlausibleUnpackedSize(packedSize, rawSize)) return false;
    if (!holder.decompressor || !block.SetSize(static_cast<int32_t>(rawSize))) return false;
    // A stream shorter than the recorded size would leave old bytes behind.
    if (rawSize > 0) std::memset(block.Data(), 0, rawSize);
    return holder.decompressor->Decompress(block.Data(), rawSize, bytes + kCompressedFileHeaderSize, packedSize);
}
