// The one compressed format of the whole system, shared by every reader and writer.
//
// A compressed block is exactly one zlib stream (RFC 1950) and nothing else:
//   2 bytes   header: CMF, FLG (0x78 0x9C with the default level)
//   n bytes   raw deflate data (RFC 1951)
//   4 bytes   Adler-32 of the uncompressed bytes, big-endian
// There is no length prefix: every caller records the uncompressed length in its own
// header and hands it to Decompress as the destination size. Zero bytes compress to
// the valid 8-byte stream 78 9C 03 00 00 00 00 01. Tools may write these blocks with
// zlib's compress2()/deflate() directly (window bits 15, any level).
#pragma once

#include <zlib.h>

namespace sablewick {

// Window bits of the zlib stream format (not raw deflate, not gzip).
inline constexpr int kWindowBits = MAX_WBITS;
inline constexpr int kLevel = Z_DEFAULT_COMPRESSION;

} // namespace sablewick
