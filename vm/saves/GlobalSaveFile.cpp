// The global save file's byte layout: the header, the five sections and the upper counts.
#include "GlobalSaveFile.h"

#include "LittleEndian.h"

#include <array>
#include <cstring>

namespace {

// Turns an SGlobalSaveData into one run of bytes and parses such bytes back. The writer puts down
// the key, a header whose offsets are still zero, the group name and the sections, notes each
// offset as it gets there, and finally writes the filled header over the first one. The reader
// follows the same order, seeking to each section before checking its count and reading its
// records. The leaves and values of all arrays share two vectors in the data, and the upper counts
// name arrays by index, so they can be read only once the arrays exist.
constexpr int32_t kHeaderWords = CByteWriter::kHeaderSize / 4;
// Each enumerator is the index of a four-byte word in the file, so their order is the format:
// kObjectsOffset is 4 and lies at byte 16 of the header. Moving or inserting one would misread
// existing files.
enum HeaderWord : int32_t {
    kMagicWord,
    kVersionWord,
    kHeaderSizeWord,
    kDeclaredGlobalsWord,
    kObjectsOffset,
    kObjectsCount,
    kGlobalsOffset,
    kGlobalsCount,
    kStringsOffset,
    kStringsCount,
    kArraysOffset,
    kArraysCount,
    kMembersOffset,
    kMembersCount,
};
static_assert(kMembersCount + 1 == kHeaderWords, "fourteen header words");

// Opens the section of the arrays' upper counts after the member entries.
constexpr char kUpperCountsTag[4] = {'U', 'P', 'C', 0};

// The fewest bytes a record of each section takes: a count is checked against them before
// anything is made for it.
constexpr int32_t kMinObjectBytes = 4 + 1 + 4;
// Type, value and the NUL of an empty name make 9 bytes; global entries also carry `extra`, which
// the reader adds as 4 more.
constexpr int32_t kMinEntryBytes = 4 + 4 + 1;
constexpr int32_t kMinArrayBytes = 4 + 4;

// The one byte appended from "" is that literal's own NUL. No length is stored, so the NUL is all
// that marks the end of the text.
bool AppendText(CByteWriter& out, const std::string& text) {
    return out.AppendBytes(static_cast<int32_t>(text.size()), text.data()) && out.AppendBytes(1, "");
}

bool AppendEntry(CByteWriter& out, const SSaveValueEntry& entry, bool withExtra) {
    return out.AppendInt32(entry.type) && out.AppendInt32(entry.value) && AppendText(out, entry.name) &&
           (!withExtra || out.AppendInt32(entry.extra));
}

// Writes the rank, the sizes, the leaf count and then the leaves. The element type is repeated
// beside every value, so a leaf of 2 values takes 4 + 2 * 8 = 20 bytes, and an empty leaf stores
// no type at all.
bool AppendArray(CByteWriter& out, const SGlobalSaveData& data, const SSaveArrayRecord& array) {
    if (!out.AppendInt32(array.rank)) return false;
    for (int32_t dim = 0; dim < array.rank; ++dim)
        if (!out.AppendInt32(array.dims[dim])) return false;
    if (!out.AppendInt32(array.leafCount)) return false;
    // An array without dimensions ends after its leaf count.
    if (array.rank <= 0) return true;
    for (int32_t index = 0; index < array.leafCount; ++index) {
        const SSaveArrayLeaf& leaf = data.Leaf(array, index);
        if (!out.AppendInt32(leaf.count)) return false;
        for (int32_t value : data.Values(leaf))
            if (!out.AppendInt32(value) || !out.AppendInt32(leaf.elementType)) return false;
    }
    return true;
}

// Writes nothing, not even the tag, when no array is irregular. Otherwise each record holds the
// array's index, the number of its counts and the counts.
bool AppendUpperCounts(CByteWriter& out, const std::vector<SSaveArrayRecord>& arrays) {
    int32_t irregular = 0;
    for (const SSaveArrayRecord& array : arrays) irregular += array.hasUpperCounts ? 1 : 0;
    if (irregular == 0) return true;
    if (!out.AppendBytes(4, kUpperCountsTag) || !out.AppendInt32(irregular)) return false;
    for (size_t index = 0; index < arrays.size(); ++index) {
        const SSaveArrayRecord& array = arrays[index];
        if (!array.hasUpperCounts) continue;
        if (!out.AppendInt32(static_cast<int32_t>(index)) ||
            !out.AppendInt32(static_cast<int32_t>(array.upperCounts.size())) || !out.AppendInt32Array(array.upperCounts))
            return false;
    }
    return true;
}

// Stores the lowest byte first: 56 becomes 38 00 00 00 in hex. Shifting the unsigned copy brings
// in zero bits for negative values too.
void PutWord(std::array<uint8_t, CByteWriter::kHeaderSize>& header, int32_t word, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int32_t byte = 0; byte < 4; ++byte) header[word * 4 + byte] = static_cast<uint8_t>(bits >> (8 * byte));
}

// A section's count: not negative, and not more records than the bytes left could hold.
bool ReadCount(CByteReader& in, int32_t count, int32_t minBytes, size_t& result) {
    // Dividing the remaining bytes avoids the overflow that multiplying a huge count could cause.
    // With 20 bytes left and 9 per record, a count of 2 passes and 3 fails.
    if (count < 0 || count > in.Remaining() / minBytes) return false;
    result = static_cast<size_t>(count);
    return true;
}

// The section starts at its offset when that lies inside the data, else where the last ended.
void SeekSection(CByteReader& in, int32_t offset) {
    // An empty last section has an offset equal to the size; it is not sought, but the position is
    // already there after the section before it.
    if (offset >= 0 && offset < in.Size()) in.Seek(offset);
}

bool ReadEntry(CByteReader& in, SSaveValueEntry& entry, bool withExtra) {
    return in.ReadInt32(entry.type) && in.ReadInt32(entry.value) && in.ReadString(entry.name) &&
           (!withExtra || in.ReadInt32(entry.extra));
}

// The next `bytes` bytes, checked once for the whole block; the position moves past them.
const uint8_t* TakeBytes(CByteReader& in, size_t bytes) {
    // The address is taken before Seek moves the position. The size is compared first, so the cast
    // to int32_t only sees values that fit.
    const uint8_t* at = in.Data() + in.Position();
    return bytes <= static_cast<size_t>(in.Remaining()) && in.Seek(in.Position() + static_cast<int32_t>(bytes))
               ? at
               : nullptr;
}

bool ReadInts(CByteReader& in, int32_t count, std::vector<int32_t>& values) {
    size_t n;
    if (!ReadCount(in, count, 4, n)) return false;
    const uint8_t* block = TakeBytes(in, 4 * n);
    if (!block) return false;
    values.resize(n);
    for (size_t index = 0; index < n; ++index) values[index] = ReadLittleEndian32(block + 4 * index);
    return true;
}

bool ReadObject(CByteReader& in, SSaveObjectRecord& object) {
    int32_t count;
    return in.ReadInt32(object.kind) && in.ReadString(object.name) && in.ReadInt32(count) &&
           ReadInts(in, count, object.entries);
}

// Leaves are read by their count whatever the rank; their type codes are passed over.
bool ReadArray(CByteReader& in, SGlobalSaveData& data, SSaveArrayRecord& array) {
    size_t dims;
    // A negative rank reads no sizes, just as zero does.
    if (!in.ReadInt32(array.rank) || !ReadCount(in, array.rank > 0 ? array.rank : 0, 4, dims)) return false;
    for (size_t dim = 0; dim < dims; ++dim) {
        int32_t size;
        if (!in.ReadInt32(size)) return false;
        // Sizes beyond the room in `dims` are still read, so that the leaf count after them is
        // found in its place.
        if (dim < array.dims.size()) array.dims[dim] = size;
    }
    size_t leaves;
    if (!in.ReadInt32(array.leafCount) || !ReadCount(in, array.leafCount, 4, leaves)) return false;
    // An index into the shared vector stays valid while later arrays make it grow, which a pointer
    // would not. If the first array brought 3 leaves, the second starts at 3.
    array.firstLeaf = static_cast<int32_t>(data.leaves.size());
    for (size_t index = 0; index < leaves; ++index) {
        SSaveArrayLeaf leaf;
        size_t n;
        if (!in.ReadInt32(leaf.count) || !ReadCount(in, leaf.count, 8, n)) return false;
        // Each value is paired with the element type code; the last pair's code is kept.
        const uint8_t* pairs = TakeBytes(in, 8 * n);
        if (!pairs) return false;
        leaf.first = static_cast<int32_t>(data.leafValues.size());
        data.leafValues.resize(data.leafValues.size() + n);
        // Taken after the resize, which may move the values to other memory.
        int32_t* values = data.leafValues.data() + leaf.first;
        for (size_t value = 0; value < n; ++value) values[value] = ReadLittleEndian32(pairs + 8 * value);
        // For 2 values this reads bytes 12 to 15, the second half of the last pair. An empty leaf
        // keeps its default type.
        if (n > 0) leaf.elementType = ReadLittleEndian32(pairs + 8 * n - 4);
        data.leaves.push_back(leaf);
    }
    return true;
}

// Reads one section of any record type. The count is checked after the seek, because the bytes
// left depend on where the section starts.
template <class Record, class ReadOne>
bool ReadSection(CByteReader& in, int32_t offset, int32_t count, int32_t minBytes, std::vector<Record>& records,
                 ReadOne readOne) {
    SeekSection(in, offset);
    size_t n;
    if (!ReadCount(in, count, minBytes, n)) return false;
    records.resize(n);
    for (Record& record : records)
        if (!readOne(in, record)) return false;
    return true;
}

bool ReadUpperCounts(CByteReader& in, std::vector<SSaveArrayRecord>& arrays) {
    char tag[4];
    // The tag is compared without moving the position. Files that end after the members, or go on
    // with something else, are accepted as having no upper counts.
    if (in.Remaining() < 4 || std::memcmp(in.Data() + in.Position(), kUpperCountsTag, 4) != 0) return true;
    int32_t irregular;
    size_t n;
    if (!in.ReadBytes(4, tag) || !in.ReadInt32(irregular) || !ReadCount(in, irregular, 8, n)) return false;
    for (size_t i = 0; i < n; ++i) {
        int32_t index, count;
        if (!in.ReadInt32(index) || !in.ReadInt32(count)) return false;
        // The index comes from the file and must name an array already read. The flag set below
        // makes a second record for the same array fail.
        if (index < 0 || static_cast<size_t>(index) >= arrays.size() || arrays[index].hasUpperCounts) return false;
        SSaveArrayRecord& array = arrays[index];
        if (!ReadInts(in, count, array.upperCounts)) return false;
        array.hasUpperCounts = true;
    }
    return true;
}

} // namespace

bool WriteGlobalSaveData(const SGlobalSaveData& data, std::string_view key, CByteWriter& out) {
    if (!out.AppendBytes(static_cast<int32_t>(key.size()), key.data()) || !out.AppendBytes(1, "")) return false;
    // The header follows the key and its NUL, so a three-letter key puts it at byte 4.
    const int32_t headerAt = out.Length();
    std::array<uint8_t, CByteWriter::kHeaderSize> header{};
    PutWord(header, kMagicWord, SGlobalSaveData::kMagic);
    PutWord(header, kVersionWord, SGlobalSaveData::kVersion);
    PutWord(header, kHeaderSizeWord, CByteWriter::kHeaderSize);
    PutWord(header, kDeclaredGlobalsWord, data.declaredGlobals);
    PutWord(header, kObjectsCount, static_cast<int32_t>(data.objects.size()));
    PutWord(header, kGlobalsCount, static_cast<int32_t>(data.globals.size()));
    PutWord(header, kStringsCount, static_cast<int32_t>(data.strings.size()));
    PutWord(header, kArraysCount, static_cast<int32_t>(data.arrays.size()));
    PutWord(header, kMembersCount, static_cast<int32_t>(data.members.size()));
    if (!out.AppendBytes(CByteWriter::kHeaderSize, header.data()) || !AppendText(out, data.groupName)) return false;

    // Offsets are lengths of `out` and so include the key. They match positions in the file only
    // if `out` was empty at the call.
    PutWord(header, kObjectsOffset, out.Length());
    for (const SSaveObjectRecord& object : data.objects)
        if (!out.AppendInt32(object.kind) || !AppendText(out, object.name) ||
            !out.AppendInt32(static_cast<int32_t>(object.entries.size())) || !out.AppendInt32Array(object.entries))
            return false;
    PutWord(header, kGlobalsOffset, out.Length());
    for (const SSaveValueEntry& entry : data.globals)
        if (!AppendEntry(out, entry, true)) return false;
    PutWord(header, kStringsOffset, out.Length());
    for (const std::string& text : data.strings)
        if (!AppendText(out, text)) return false;
    PutWord(header, kArraysOffset, out.Length());
    for (const SSaveArrayRecord& array : data.arrays)
        if (!AppendArray(out, data, array)) return false;
    PutWord(header, kMembersOffset, out.Length());
    for (const SSaveValueEntry& entry : data.members)
        if (!AppendEntry(out, entry, false)) return false;
    // The header goes in last, once all five offsets are known; it has the same size as the one it
    // replaces, so nothing shifts.
    return AppendUpperCounts(out, data.arrays) && out.PutHeaderAt(headerAt, header.data());
}

EGlobalSaveRead ReadGlobalSaveData(CByteReader& in, std::string_view key, SGlobalSaveData& data) {
    data = SGlobalSaveData{};
    std::string storedKey;
    if (in.Size() < 1 || !in.ReadString(storedKey)) return EGlobalSaveRead::Damaged;
    // The key is compared before the magic word, so bytes of some other kind can be reported as
    // WrongKey rather than Damaged.
    if (storedKey != key) return EGlobalSaveRead::WrongKey;
    std::array<int32_t, kHeaderWords> header;
    for (int32_t& word : header)
        if (!in.ReadInt32(word)) return EGlobalSaveRead::Damaged;
    if (header[kMagicWord] != SGlobalSaveData::kMagic) return EGlobalSaveRead::Damaged;
    data.version = header[kVersionWord];
    if (data.version != SGlobalSaveData::kVersion && data.version != SGlobalSaveData::kOldVersion)
        return EGlobalSaveRead::UnsupportedVersion;
    data.declaredGlobals = header[kDeclaredGlobalsWord];
    // Only kVersion files carry a group name; for kOldVersion it stays empty.
    if (data.version == SGlobalSaveData::kVersion && !in.ReadString(data.groupName)) return EGlobalSaveRead::Damaged;

    auto readMember = [](CByteReader& reader, SSaveValueEntry& entry) { return ReadEntry(reader, entry, false); };
    auto readGlobal = [](CByteReader& reader, SSaveValueEntry& entry) { return ReadEntry(reader, entry, true); };
    auto readString = [](CByteReader& reader, std::string& text) { return reader.ReadString(text); };
    // Captures `data` because an array's leaves and values go to the shared vectors, not into its
    // record.
    auto readArray = [&data](CByteReader& reader, SSaveArrayRecord& array) { return ReadArray(reader, data, array); };
    // The sections must be read in file order, since one with an unusable offset starts where the
    // one before it ended.
    const bool read =
        ReadSection(in, header[kObjectsOffset], header[kObjectsCount], kMinObjectBytes, data.objects, ReadObject) &&
        ReadSection(in, header[kGlobalsOffset], header[kGlobalsCount], kMinEntryBytes + 4, data.globals, readGlobal) &&
        ReadSection(in, header[kStringsOffset], header[kStringsCount], 1, data.strings, readString) &&
        ReadSection(in, header[kArraysOffset], header[kArraysCount], kMinArrayBytes, data.arrays, readArray) &&
        ReadSection(in, header[kMembersOffset], header[kMembersCount], kMinEntryBytes, data.members, readMember) &&
        ReadUpperCounts(in, data.arrays);
    if (!read) {
        data = SGlobalSaveData{};
        return EGlobalSaveRead::Damaged;
    }
    return EGlobalSaveRead::Ok;
}
