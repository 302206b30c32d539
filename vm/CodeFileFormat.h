// The code file's container and chunk tags, shared by the loader and the tools.
#pragma once

#include <cstdint>
#include <string_view>

// Header: magic "VX2\0", u32 0, u32 unpacked size, u32 packed size, then the packed body.
inline constexpr char kCodeFileMagic[4] = {'V', 'X', '2', '\0'};
inline constexpr int32_t kCodeFileHeaderSize = 16;
// The largest code file the loader reads, and the largest unpacked size a header may
// claim: anything above is damage, refused before anything is allocated for it. A game's
// code is a few megabytes.
inline constexpr uint32_t kMaxCodeFileSize = 256u << 20;
inline constexpr uint32_t kMaxCodeBodySize = 256u << 20;

// The only format version a VERS chunk may name; record layouts grow at 4 and 5.
inline constexpr int32_t kCodeFileVersion = 6;
inline constexpr int32_t kFirstVersionWithChecksum = 4;
inline constexpr int32_t kFirstVersionWithGroups = 5;

// Every chunk tag, in the order the loader tests them.
#define CODE_FILE_CHUNKS(X) \
    X(CODE) X(MSG0) X(FUNC) X(STRT) X(MAIN) X(MSGF) X(GLOB) X(GSET) X(HLL0) X(SWI0) \
    X(SLBL) X(STR0) X(FNAM) X(OJMP) X(GVER) X(VERS) X(FNCT) X(KEYC) X(OBJG)

enum class ChunkTag : uint8_t {
#define CODE_FILE_CHUNK_ENUM(tag) tag,
    CODE_FILE_CHUNKS(CODE_FILE_CHUNK_ENUM)
#undef CODE_FILE_CHUNK_ENUM
};

inline constexpr std::string_view kChunkTagNames[] = {
#define CODE_FILE_CHUNK_NAME(tag) #tag,
    CODE_FILE_CHUNKS(CODE_FILE_CHUNK_NAME)
#undef CODE_FILE_CHUNK_NAME
};
inline constexpr int kChunkTagCount = sizeof(kChunkTagNames) / sizeof(kChunkTagNames[0]);

inline std::string_view ChunkTagName(ChunkTag tag) { return kChunkTagNames[static_cast<int>(tag)]; }
// The tag of four bytes, false when they are no known tag.
inline bool FindChunkTag(std::string_view letters, ChunkTag& tag) {
    for (int i = 0; i < kChunkTagCount; ++i)
        if (letters == kChunkTagNames[i]) {
            tag = static_cast<ChunkTag>(i);
            return true;
        }
    return false;
}

// Initial-value types whose value is stored as an i32 (11 is a float, 12 a string).
constexpr bool IsIntegerInitialValueType(int32_t type) {
    return type == 10 || (type >= 18 && type <= 25) || type == 27 || type == 32 || type == 47 || type == 51 ||
           type == 52 || type == 55 || type == 59 || type == 60;
}
