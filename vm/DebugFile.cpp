// LoadDebugFile: the 16-byte header check of debug.qzd.
#include "DebugFile.h"

#include "ByteBlock.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "LittleEndian.h"

#include <cstring>

namespace {
bool Malformed() { return LibraryErrorBox("%s", platform::SystemText("デバッグファイルの解析に失敗しました")); }
} // namespace

bool LoadDebugFile(SDebugFile& debugFile, const char* path) {
    // A missing or malformed file thus leaves key 0 and loaded false, whatever an earlier load
    // stored.
    debugFile = {};
    CByteBlock file;
    // Any failed read counts as an absent file, which is no error.
    if (!ReadFileToBlock(path, file)) return true;
    const uint8_t* bytes = file.Data();
    // The size test comes first because the reads from here on reach byte 15; bytes past the 16th
    // are ignored.
    if (file.Size() < kDebugFileSize || std::memcmp(bytes, "QDBG", 4) != 0 || std::memcmp(bytes + 8, "KEYC", 4) != 0)
        return Malformed();
    const int32_t version = ReadLittleEndian32(bytes + 4);
    if (version != 1 && version != 2) return Malformed();
    debugFile.key = static_cast<uint32_t>(ReadLittleEndian32(bytes + 12));
    debugFile.loaded = true;
    return true;
}
