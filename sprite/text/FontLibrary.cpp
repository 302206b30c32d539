// FontLibrary: every count, offset and size checked against the bytes there are.
#include "FontLibrary.h"

#include "FontLibraryFormat.h"
#include "InterfaceFromModule.h"
#include "LittleEndian.h"
#include "TextLimits.h"

#include <algorithm>
#include <cstring>

namespace {

// Serves glyphs from a font library file in two stages. Opening takes a decompressor, checks the
// header and reads the index into records by type, then by height, while the packed glyph bytes
// stay in the file. A glyph request finds its size record and entry in that index, then seeks,
// reads and expands that one glyph. The open file, the decompressor and the index are shared
// state, so Open has to come before a glyph can be fetched.
inline constexpr const char* kCompressionModuleName = "Sablewick.dll";

// Reads little-endian fields front to back; a field that does not fit ends the reading.
class IndexReader {
  public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit IndexReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Cannot wrap below zero, since at_ moves only after a field has been found to fit.
    size_t Left() const { return bytes_.size() - at_; }
    bool Int32(int32_t& value) {
        if (Left() < 4) return false;
        value = static_cast<int32_t>(ReadLittleEndian32(bytes_.data() + at_));
        at_ += 4;
        return true;
    }
    // A negative count fails here, which lets callers cast the value to size_t.
    bool Count(int32_t& value) { return Int32(value) && value >= 0; }
    // Decodes the ten packed bytes one field at a time: width at 0, offset at 2, packed size at 6.
    // GlyphEntry's own memory layout need not match the file's.
    bool Entry(GlyphEntry& entry) {
        if (Left() < fnl::kGlyphEntrySize) return false;
        const uint8_t* bytes = bytes_.data() + at_;
        entry.width = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
        entry.offset = static_cast<int32_t>(ReadLittleEndian32(bytes + 2));
        entry.packedSize = static_cast<int32_t>(ReadLittleEndian32(bytes + 6));
        at_ += fnl::kGlyphEntrySize;
        return true;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// Room for `count` items of at least `itemSize` bytes each, but never more than the bytes
// left could hold: a count in a damaged index reserves nothing it cannot fill.
template <class Vector> void ReserveFor(Vector& items, int32_t count, size_t left, size_t itemSize) {
    // With 50 bytes left and 10-byte entries, a count of 1,000,000 reserves 5.
    items.reserve(std::min(static_cast<size_t>(count), left / itemSize));
}

} // namespace

const GlyphEntry* GlyphIndex(int32_t code, const FontSizeRecord& record) {
    const int32_t position = fnl::GlyphPosition(code);
    // The sign is tested before the cast, which would turn -1 into a huge index. A table may also
    // be shorter than the full set of positions.
    if (position < 0 || static_cast<size_t>(position) >= record.glyphs.size()) return nullptr;
    return &record.glyphs[static_cast<size_t>(position)];
}

FontLibrary::~FontLibrary() {
    if (decompressor_) decompressor_->Release();
}

bool FontLibrary::Open(std::string_view path) {
    if (decompressor_) decompressor_->Release();
    decompressor_ = nullptr;
    // The old index goes before the new file opens; its offsets would otherwise be applied to a
    // different file.
    types_.clear();
    file_.Close();

    if (!file_.OpenRead(path)) return false;
    decompressor_ = static_cast<IDecompressor*>(CreateInterfaceFromModule(kCompressionModuleName, &IID_IDecompressor));
    if (!decompressor_) return false;

    uint8_t header[fnl::kHeaderSize];
    if (!file_.Read(header, sizeof header)) return false;
    const auto indexSize = static_cast<uint32_t>(ReadLittleEndian32(header + 12));
    // The index size is held to what follows the header before the vector is allocated, so a
    // damaged header cannot demand more memory than the file could fill.
    if (std::memcmp(header, fnl::kMagic, sizeof fnl::kMagic) != 0 || static_cast<uint32_t>(ReadLittleEndian32(header + 4)) != fnl::kVersion ||
        indexSize < fnl::kMinimumIndexSize || indexSize > file_.GetSize() - fnl::kHeaderSize)
        return false;
    std::vector<uint8_t> index(indexSize);
    if (!file_.Read(index.data(), indexSize)) return false;
    return ReadIndex(index);
}

bool FontLibrary::ReadIndex(const std::vector<uint8_t>& index) {
    IndexReader reader(index);
    int32_t typeCount;
    if (!reader.Count(typeCount)) return false;
    // A type takes at least the 4 bytes of its size count.
    ReserveFor(types_, typeCount, reader.Left(), 4);
    for (int32_t type = 0; type < typeCount; ++type) {
        int32_t sizeCount;
        if (!reader.Count(sizeCount)) return false;
        std::vector<FontSizeRecord>& sizes = types_.emplace_back();
        ReserveFor(sizes, sizeCount, reader.Left(), fnl::kSizeRecordHeaderSize);
        for (int32_t size = 0; size < sizeCount; ++size) {
            FontSizeRecord record;
            int32_t glyphCount;
            if (!reader.Int32(record.height) || !reader.Int32(record.descent) || !reader.Count(glyphCount))
                return false;
            // Stored before its glyphs are read, so a cut index keeps the glyphs already read.
            FontSizeRecord& kept = sizes.emplace_back(std::move(record));
            ReserveFor(kept.glyphs, glyphCount, reader.Left(), fnl::kGlyphEntrySize);
            for (int32_t glyph = 0; glyph < glyphCount; ++glyph)
                if (!reader.Entry(kept.glyphs.emplace_back())) {
                    // Drops the default entry added for the failed read, leaving only entries that
                    // came from the file.
                    kept.glyphs.pop_back();
                    return false;
                }
        }
    }
    return true;
}

const FontSizeRecord* FontLibrary::FindSize(int32_t type, int64_t height) const {
    if (type < 0 || static_cast<size_t>(type) >= types_.size()) return nullptr;
    // When two records share a height, the first wins.
    for (const FontSizeRecord& record : types_[static_cast<size_t>(type)])
        if (record.height == height) return &record;
    return nullptr;
}

bool FontLibrary::GetGlyph(int32_t type, int64_t height, int32_t code, int32_t& width, int32_t& descent,
                           std::vector<uint8_t>& rows) {
    const FontSizeRecord* record = FindSize(type, height);
    if (!record || !decompressor_) return false;
    const GlyphEntry* entry = GlyphIndex(code, *record);
    if (!entry) return false;
    const int64_t fileSize = file_.GetSize();
    // Widened to 64 bits so the sum below cannot overflow: 2,000,000,000 + 500,000,000 does not
    // fit in an int32_t.
    const int64_t offset = entry->offset;
    const int64_t packedSize = entry->packedSize;
    if (offset < 0 || offset >= fileSize || packedSize <= 0 || offset + packedSize > fileSize ||
        packedSize > kMaxTextBufferBytes || entry->width == 0)
        return false;
    // A width of 33 needs 5 bytes, padded to 8; at height 24 the glyph expands to 192 bytes.
    const int64_t rowBytes = fnl::GlyphRowBytes(entry->width);
    if (!FitsTextBuffer(rowBytes, record->height)) return false;

    std::vector<uint8_t> packed(static_cast<size_t>(packedSize));
    if (!file_.Seek(static_cast<uint32_t>(offset)) || !file_.Read(packed.data(), static_cast<uint32_t>(packedSize)))
        return false;
    std::vector<uint8_t> expanded(static_cast<size_t>(rowBytes * record->height));
    if (!decompressor_->Decompress(expanded.data(), static_cast<uint32_t>(expanded.size()), packed.data(),
                                   static_cast<uint32_t>(packed.size())))
        return false;
    // Results are handed over only after every step has succeeded, so a failure leaves the
    // caller's values untouched.
    rows = std::move(expanded);
    width = entry->width;
    descent = record->descent;
    return true;
}

// Answers from the index alone, without the file or decompressor. Unlike GetGlyph, it accepts an
// entry of width 0.
bool FontLibrary::GetGlyphWidth(int32_t type, int64_t height, int32_t code, int32_t& width) const {
    const FontSizeRecord* record = FindSize(type, height);
    const GlyphEntry* entry = record ? GlyphIndex(code, *record) : nullptr;
    if (!entry) return false;
    width = entry->width;
    return true;
}

bool FontLibrary::GetDescent(int32_t type, int64_t height, int32_t& descent) const {
    const FontSizeRecord* record = FindSize(type, height);
    if (!record) return false;
    descent = record->descent;
    return true;
}
