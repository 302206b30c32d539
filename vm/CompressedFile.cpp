// Writing and reading compressed save files through the holder's library objects.
#include "CompressedFile.h"

#include "LittleEndian.h"

#include <cstring>
#include <vector>

bool WriteCompressedFile(SCompression& holder, const char* path, const void* data, int32_t size) {
    if (!holder.compressor || size < 0) return false;
    IMemory* packed = holder.compressor->Compress(data, static_cast<uint32_t>(size));
    if (!packed) return false;
    const int32_t packedSize = packed->GetSize();
    std::vector<uint8_t> file(kCompressedFileHeaderSize + static_cast<size_t>(packedSize > 0 ? packedSize : 0));
    file[0] = 'G';
    file[1] = 'D';
    file[2] = holder.version1;
    file[3] = holder.version2;
    WriteLittleEndian32(&file[4], size);
    if (packedSize > 0) std::memcpy(&file[kCompressedFileHeaderSize], packed->GetBuffer(), packedSize);
    packed->Release();
    return WriteBlockToFile(path, file.data(), static_cast<int32_t>(file.size()));
}

bool ReadCompressedFile(CByteBlock& block, SCompression& holder, const char* path) {
    CByteBlock file;
    if (!ReadFileToBlock(path, file) || file.Size() < kCompressedFileHeaderSize) return false;
    const uint8_t* bytes = file.Data();
    if (bytes[0] != 'G' || bytes[1] != 'D' || bytes[2] != holder.version1 || bytes[3] != holder.version2)
        return false;
    const uint32_t rawSize = static_cast<uint32_t>(ReadLittleEndian32(bytes + 4));
    const uint32_t packedSize = static_cast<uint32_t>(file.Size() - kCompressedFileHeaderSize);
    if (rawSize > INT32_MAX || !IsPlausibleUnpackedSize(packedSize, rawSize)) return false;
    if (!holder.decompressor || !block.SetSize(static_cast<int32_t>(rawSize))) return false;
    // A stream shorter than the recorded size would leave old bytes behind.
    if (rawSize > 0) std::memset(block.Data(), 0, rawSize);
    return holder.decompressor->Decompress(block.Data(), rawSize, bytes + kCompressedFileHeaderSize, packedSize);
}
