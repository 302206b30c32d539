// CProgramImage::Load: the file's header, its body's chunks and the derived tables.
#include "ProgramImage.h"

#include "StructNesting.h"

#include "ByteBlock.h"
#include "CodeFileParser.h"
#include "Compression.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "LittleEndian.h"
#include "TypeCodes.h"

#include <algorithm>
#include <cstring>

using platform::SystemText;

namespace {

// Decompresses the body into exactly `unpackedSize` bytes; false when that fails or the
// size is one no body can have.
bool DecompressBody(const uint8_t* packed, uint32_t packedSize, uint32_t unpackedSize, CByteBlock& body) {
    // The sizes come straight from the file's header, so both tests run before the block is
    // allocated or the decompressor is fetched.
    if (unpackedSize > kMaxCodeBodySize || !IsPlausibleUnpackedSize(packedSize, unpackedSize)) return false;
    SCompression compression;
    if (!GetDecompressInterface(compression)) return false;
    if (!body.SetSize(static_cast<int32_t>(unpackedSize))) return false;
    // A stream shorter than the claimed size leaves no stale bytes behind.
    if (unpackedSize > 0) std::memset(body.Data(), 0, unpackedSize);
    // The caller gets the decompressor's own verdict, so a body that was only partly written is
    // dropped with the block when this is false.
    return compression.decompressor->Decompress(body.Data(), unpackedSize, packed, packedSize);
}

// Moves the whole vector over the old table, so nothing of the earlier records remains and
// `records` must not be read afterwards. When not counted, both vectors stay as they are.
template <typename T>
void ReplaceWhenCounted(std::vector<T>& table, std::vector<T>& records, bool counted) {
    if (counted) table = std::move(records);
}

} // namespace

bool CProgramImage::Load(const char* fileName) {
    CByteBlock file;
    if (!ReadFileToBlock(fileName, file, kMaxCodeFileSize))
        return LibraryErrorBox(SystemText("Ｑｖｂファイル【 %s 】\nの読み込みに失敗しました"), fileName);

    const uint8_t* bytes = file.Data();
    const size_t fileSize = static_cast<size_t>(file.Size());
    // The length test must come first: the short circuit keeps memcmp and the read of the second
    // word off a file shorter than the header. That second word has to be 0.
    if (fileSize < static_cast<size_t>(kCodeFileHeaderSize) || std::memcmp(bytes, kCodeFileMagic, 4) != 0 ||
        ReadLittleEndian32(bytes + 4) != 0)
        return LibraryErrorBox(
            SystemText("Ｑｖｂファイル【 %s 】\nの解析に失敗しました\n旧バージョンのファイルの可能性があります"),
            fileName);

    const uint32_t unpackedSize = static_cast<uint32_t>(ReadLittleEndian32(bytes + 8));
    const uint32_t packedSize = static_cast<uint32_t>(ReadLittleEndian32(bytes + 12));
    CByteBlock body;
    // The subtraction cannot wrap, because a file shorter than the header was refused above. With
    // 100 bytes after the header, a packed size of 100 passes and 101 fails; bytes left over
    // behind the packed data are ignored.
    if (packedSize > fileSize - kCodeFileHeaderSize ||
        !DecompressBody(bytes + kCodeFileHeaderSize, packedSize, unpackedSize, body))
        return LibraryErrorBox(SystemText("Ｑｖｂファイル【 %s 】\nの展開に失敗しました"), fileName);
    // The packed copy is done with before parsing begins. `bytes` points into it and must not be
    // used from here on; both sizes were already copied out.
    file.Free();

    return LoadBody(fileName, body.Data(), unpackedSize);
}

// Parses the entire body into local chunks before any is applied, so a parse failure leaves the
// image's tables as they were.
bool CProgramImage::LoadBody(const char* fileName, const uint8_t* body, size_t size) {
    std::vector<SCodeChunk> chunks;
    SCodeParseFailure failure;
    if (!ParseCodeBody(body, size, chunks, failure)) {
        switch (failure.error) {
        case CodeParseError::UnknownTag:
            return LibraryErrorBox(SystemText("Ｑｖｂファイル【 %s 】の中に解析不能なチャンク【 %s 】が現れました"),
                                   fileName, failure.tag.c_str());
        case CodeParseError::BadVersion:
            return LibraryErrorBox(SystemText("このQVBファイルのバージョン【 %d 】は対応していません"), failure.value);
        case CodeParseError::NegativeAddress:
            return LibraryErrorBox("%s", SystemText("IPポインタが２Ｇの壁を越えました"));
        case CodeParseError::BadInitialValueType:
            // The temporary string lives until the full call ends, so its c_str() is valid while
            // the message is built.
            return LibraryErrorBox(SystemText("グローバル変数初期化情報内に無効な型【 %s 】が現れました"),
                                   std::to_string(failure.value).c_str());
        // These have no text of their own and fall through to the general message after the
        // switch.
        case CodeParseError::None:
        case CodeParseError::Truncated:
            break;
        }
        return LibraryErrorBox(SystemText("Ｑｖｂファイル【 %s 】でチャンク解析に失敗しました"), fileName);
    }
    return LoadChunks(fileName, chunks);
}

// Moves the records out of `chunks`, so the caller cannot apply the same vector twice. The checks
// wait until every chunk is in, since a later chunk may replace a table an earlier one set.
bool CProgramImage::LoadChunks(const char* fileName, std::vector<SCodeChunk>& chunks) {
    for (SCodeChunk& chunk : chunks) Apply(chunk);
    // A structure holding itself by value could never be made: refuse it here rather
    // than recurse without end when the first instance is created.
    if (FindSelfContainingStruct(structures_) >= 0)
        return LibraryErrorBox(SystemText("Ｑｖｂファイル【 %s 】でチャンク解析に失敗しました"), fileName);
    // The native call frame holds at most this many argument words.
    for (const SHllLibrary& library : libraries_)
        for (const SHllFunc& function : library.functions)
            if (function.argumentCount > SHllFunc::kMaxParams)
                return LibraryErrorBox(SystemText("HLL関数【 %s 】の引数が【 %d 】個あります\n引数は%d個までです"),
                                       function.name.c_str(), function.argumentCount, SHllFunc::kMaxParams);
    return BuildDerivedTables();
}

// How a chunk read again treats the table read before: counted tables are replaced
// only by a positive count, GLOB and STRT always, OBJG appends, SLBL merges by name.
void CProgramImage::Apply(SCodeChunk& chunk) {
    // The two flags differ for a negative count: at -1 a CODE chunk still replaces the code, while
    // a FUNC chunk leaves the functions alone.
    const bool positive = chunk.count > 0;
    const bool nonZero = chunk.count != 0;
    switch (chunk.tag) {
    case ChunkTag::CODE: ReplaceWhenCounted(code_, chunk.bytes, nonZero); break;
    case ChunkTag::MSG0: ReplaceWhenCounted(messages_, chunk.texts, nonZero); break;
    case ChunkTag::STR0: ReplaceWhenCounted(strings_, chunk.texts, nonZero); break;
    case ChunkTag::FNAM: ReplaceWhenCounted(sourceFiles_, chunk.texts, nonZero); break;
    case ChunkTag::FUNC: ReplaceWhenCounted(functions_, chunk.functions, positive); break;
    case ChunkTag::FNCT: ReplaceWhenCounted(functionTypes_, chunk.functions, positive); break;
    case ChunkTag::HLL0: ReplaceWhenCounted(libraries_, chunk.libraries, positive); break;
    case ChunkTag::SWI0: ReplaceWhenCounted(switches_, chunk.switches, positive); break;
    case ChunkTag::GSET: ReplaceWhenCounted(initialValues_, chunk.initialValues, positive); break;
    // No count is consulted, so a chunk without globals empties the table.
    case ChunkTag::GLOB: globals_ = std::move(chunk.globals); break;
    case ChunkTag::STRT: structures_ = std::move(chunk.structures); break;
    case ChunkTag::OBJG:
        // Earlier names keep their indices: with 3 names present, the first new one becomes group
        // 3.
        for (std::string& name : chunk.texts) groupNames_.push_back(std::move(name));
        break;
    case ChunkTag::SLBL:
        for (SLabel& label : chunk.labels) labels_[label.name] = label;
        break;
    // Single values are simply overwritten, so the last chunk of a tag wins.
    case ChunkTag::MAIN: mainFunction_ = chunk.value; break;
    case ChunkTag::MSGF: messageFunction_ = chunk.value; break;
    case ChunkTag::OJMP: onJumpFunction_ = chunk.value; break;
    case ChunkTag::GVER: gameVersion_ = chunk.value; break;
    case ChunkTag::VERS: version_ = chunk.value; break;
    case ChunkTag::KEYC: key_ = static_cast<uint32_t>(chunk.value); break;
    }
}

// Must run after the last change to the tables, as the lookups hold positions in them and the
// owners hold pointers into them. Each lookup is cleared first, so a second load leaves no old
// entries.
bool CProgramImage::BuildDerivedTables() {
    functionByName_.clear();
    functionByAddress_.clear();
    for (SFunction& function : functions_) {
        // Where two functions share a name or an address, the later one wins.
        functionByName_[function.name] = function.number;
        functionByAddress_[function.address] = function.number;
        function.variableCodes.clear();
        for (const SVariable& variable : function.variables) function.variableCodes.push_back(variable.type);
        // all_of is true for an empty list, so a function with no variables and 0 arguments
        // qualifies. With 3 value variables, 2 arguments qualify but 4 do not, nor does a count of
        // -1.
        function.valuesOnly = std::all_of(function.variableCodes.begin(), function.variableCodes.end(),
                                          vmtype::IsValueCode) &&
                              function.argumentCount >= 0 &&
                              static_cast<size_t>(function.argumentCount) <= function.variables.size();
    }
    structureByName_.clear();
    for (size_t i = 0; i < structures_.size(); ++i) {
        SStructure& structure = structures_[i];
        structureByName_[structure.name] = static_cast<int32_t>(i);
        structure.memberByName.clear();
        for (size_t m = 0; m < structure.members.size(); ++m)
            structure.memberByName[structure.members[m].name] = static_cast<int32_t>(m);
    }

    for (SSwitch& table : switches_) {
        table.addressByKey.clear();
        table.addressByText.clear();
        for (const auto& [key, address] : table.cases) {
            table.addressByKey[key] = address;
            if (table.kind != SSwitch::kStringKeys) continue;
            // In a string table the key is an index into strings_: with 10 strings, 0 to 9 pass,
            // while -1 or 10 fails the load.
            if (key < 0 || static_cast<size_t>(key) >= strings_.size())
                return LibraryErrorBox("%s", SystemText("switchテーブル生成に失敗しました"));
            // Two string numbers may hold equal text; the later case then decides the address.
            table.addressByText[strings_[key]] = address;
        }
    }

    // The push order is the owner numbering itself: functions, structures, then the globals. The
    // entries point into the image's own vectors, so resizing one of those would leave them
    // dangling.
    owners_.clear();
    for (const SFunction& function : functions_) owners_.push_back({SOwner::Function, nullptr, &function, nullptr});
    for (const SStructure& structure : structures_)
        owners_.push_back({SOwner::Structure, &structure, nullptr, nullptr});
    owners_.push_back({SOwner::Globals, nullptr, nullptr, &globals_});
    // With 10 functions and 3 structures, owners 0 to 9 are functions, 10 to 12 structures and 13
    // the globals.
    firstStructureOwner_ = static_cast<int32_t>(functions_.size());
    globalsOwner_ = static_cast<int32_t>(functions_.size() + structures_.size());

    // Duplicate names resolve to the last structure, as in structureByName_, so both lookups
    // agree.
    ownerByStructName_.clear();
    for (size_t i = 0; i < structures_.size(); ++i)
        ownerByStructName_[structures_[i].name] = firstStructureOwner_ + static_cast<int32_t>(i);

    // Names are added in function-number order.
    funcList_.Clear();
    for (const SFunction& function : functions_) funcList_.Add(function.name);
    return true;
}
