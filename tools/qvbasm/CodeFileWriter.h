// Writing code files: chunks into a body, the body into the container, and debug files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CodeFileParser.h"

// One piece of the body: a chunk written by its layout, or raw bytes as they are.
struct SBodyPiece {
    bool raw = false;
    SCodeChunk chunk;
    std::vector<uint8_t> bytes;
};

// The container's fields; anything set here replaces the value that the body implies,
// so that tests can make damaged files.
struct SContainerOverrides {
    std::optional<std::array<uint8_t, 4>> magic;
    std::optional<uint32_t> reserved;
    std::optional<uint32_t> unpackedSize;
    std::optional<uint32_t> packedSize;
    bool compress = true;              // false: the body is stored as it is
    std::optional<uint32_t> fileSize;  // cut or zero-padded to this many bytes
};

// The chunk order of an assembled file whose source names none.
inline constexpr ChunkTag kDefaultChunkOrder[] = {
    ChunkTag::VERS, ChunkTag::KEYC, ChunkTag::GVER, ChunkTag::MAIN, ChunkTag::MSGF, ChunkTag::OJMP, ChunkTag::STR0,
    ChunkTag::MSG0, ChunkTag::FNAM, ChunkTag::OBJG, ChunkTag::STRT, ChunkTag::FNCT, ChunkTag::GLOB, ChunkTag::GSET,
    ChunkTag::HLL0, ChunkTag::SWI0, ChunkTag::SLBL, ChunkTag::FUNC, ChunkTag::CODE};
// Whether that order writes the chunk: a table chunk only when it holds something.
bool ChunkHasContent(const SCodeChunk& chunk);

// Counts are those of the records given. FUNC and GLOB records take the layout of the
// version of the last VERS chunk before them, as the loader reads them.
std::vector<uint8_t> SerializeBody(const std::vector<SBodyPiece>& pieces);

// The body compressed as one stream of the compression library's format.
bool CompressBody(const std::vector<uint8_t>& body, std::vector<uint8_t>& packed);
// False only when the body cannot be compressed.
bool BuildCodeFile(const std::vector<uint8_t>& body, const SContainerOverrides& overrides, std::vector<uint8_t>& file);

std::vector<uint8_t> BuildDebugFile(uint32_t version, uint32_t key);
