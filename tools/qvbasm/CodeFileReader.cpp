// The disassembler's reader: the loader's header checks and parser, zlib for the body.
#include "CodeFileReader.h"

#include "Compression.h"
#include "LittleEndian.h"

#include <cstring>
#include <zlib.h>

namespace {

// Does no bounds check, so the caller must know that four bytes exist at the offset.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint32_t>(ReadLittleEndian32(&bytes[offset]));
}

// Truncated and None leave the switch and share the last text, so a failure with no reason set
// also reads as a chunk overrun.
std::string ParseFailureText(const SCodeParseFailure& failure) {
    switch (failure.error) {
    case CodeParseError::UnknownTag: return "unknown chunk tag '" + failure.tag + "'";
    case CodeParseError::BadVersion: return "unsupported format version " + std::to_string(failure.value);
    case CodeParseError::NegativeAddress: return "a function has a negative code address";
    case CodeParseError::BadInitialValueType:
        return "an initial value has the invalid type " + std::to_string(failure.value);
    case CodeParseError::Truncated:
    case CodeParseError::None: break;
    }
    return "a chunk runs past the end of the body";
}

} // namespace

bool ReadCodeFile(const std::vector<uint8_t>& file, SCodeFileContents& contents, std::string& error) {
    // The size test has to come first: the short circuit keeps memcmp and U32At from reading past
    // a short file.
    if (file.size() < static_cast<size_t>(kCodeFileHeaderSize) || std::memcmp(file.data(), kCodeFileMagic, 4) != 0 ||
        U32At(file, 4) != 0) {
        error = "not a code file (header)";
        return false;
    }
    const uint32_t unpackedSize = U32At(file, 8);
    const uint32_t packedSize = U32At(file, 12);
    // The subtraction cannot wrap, since the file holds at least a header by now. With 100 bytes
    // after the header, a packed size of 100 passes and 101 fails; bytes left over are ignored.
    // Both tests run before the body is allocated from a size that the file supplies.
    if (packedSize > file.size() - kCodeFileHeaderSize || !IsPlausibleUnpackedSize(packedSize, unpackedSize)) {
        error = "the packed body does not fit the file";
        return false;
    }
    std::vector<uint8_t> body(unpackedSize);
    uLongf size = unpackedSize;
    // On entry size is the room in the buffer, on return the bytes written. A stream that ends
    // early still gives Z_OK, so the sizes are compared too.
    if (uncompress(body.data(), &size, file.data() + kCodeFileHeaderSize, packedSize) != Z_OK || size != unpackedSize) {
        error = "the body does not decompress to its recorded size";
        return false;
    }
    SCodeParseFailure failure;
    contents.chunks.clear();
    if (!ParseCodeBody(body.data(), body.size(), contents.chunks, failure)) {
        error = ParseFailureText(failure);
        return false;
    }
    return true;
}
