// The code-file writer: record layouts mirrored from the parser, zlib for the body.
#include "CodeFileWriter.h"

#include "LittleEndian.h"

#include <cstring>
#include <zlib.h>

namespace {

// Appends to a vector owned by the caller and keeps only a reference, so the vector must outlive
// the sink. Nothing is buffered, which lets BuildCodeFile also insert into the same vector
// directly without upsetting the order.
class CBodySink {
public:
    explicit CBodySink(std::vector<uint8_t>& out) : out_(out) {}

    // Grows the vector first, then fills its last four bytes. The other number writers all end up
    // here, so byte order is decided in one place.
    void U32(uint32_t value) {
        out_.resize(out_.size() + 4);
        WriteLittleEndian32(&out_[out_.size() - 4], static_cast<int32_t>(value));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Count(size_t count) { U32(static_cast<uint32_t>(count)); }
    // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F.
    void Float(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    // The zero byte is the only end mark, as no length is written: "ab" takes three bytes and an
    // empty text one. A text must therefore not contain a zero byte itself.
    void String(const std::string& text) {
        out_.insert(out_.end(), text.begin(), text.end());
        out_.push_back(0);
    }
    void Bytes(const std::vector<uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    void Tag(std::string_view tag) { out_.insert(out_.end(), tag.begin(), tag.end()); }

    void Variable(const SVariable& v) {
        String(v.name);
        I32(v.type);
        I32(v.structNumber);
        I32(v.dimensions);
    }
    // Unlike Texts, this writes no count. The caller writes it beforehand, because in FUNC another
    // field can come between the count and the variables.
    void Variables(const std::vector<SVariable>& variables) {
        for (const SVariable& v : variables) Variable(v);
    }
    void Texts(const std::vector<std::string>& texts) {
        Count(texts.size());
        for (const std::string& text : texts) String(text);
    }

private:
    std::vector<uint8_t>& out_;
};

// The version is shared by all chunks of a body: VERS sets it, FUNC and GLOB read it to choose
// their record layout. The order of the chunks therefore affects the bytes written.
void WriteChunk(CBodySink& out, const SCodeChunk& chunk, int32_t& version) {
    out.Tag(ChunkTagName(chunk.tag));
    switch (chunk.tag) {
    case ChunkTag::CODE:
        out.Count(chunk.bytes.size());
        out.Bytes(chunk.bytes);
        break;
    case ChunkTag::MSG0:
    case ChunkTag::STR0:
    case ChunkTag::FNAM:
    case ChunkTag::OBJG: out.Texts(chunk.texts); break;
    case ChunkTag::FUNC:
        out.Count(chunk.functions.size());
        for (const SFunction& f : chunk.functions) {
            out.I32(f.address);
            out.String(f.name);
            out.I32(f.scenario);
            out.I32(f.returnType);
            out.I32(f.returnStruct);
            out.I32(f.argumentCount);
            out.Count(f.variables.size());
            // Sits after the variable count and before the variables themselves; moving it would
            // shift every field that follows.
            if (version >= kFirstVersionWithChecksum) out.U32(f.checksum);
            out.Variables(f.variables);
        }
        break;
    case ChunkTag::FNCT:
        // Written back from the chunk rather than computed. The records below are shorter than
        // those of FUNC: no address, scenario or checksum, whatever the version.
        out.U32(chunk.skippedWord);
        out.Count(chunk.functions.size());
        for (const SFunction& f : chunk.functions) {
            out.String(f.name);
            out.I32(f.returnType);
            out.I32(f.returnStruct);
            out.I32(f.argumentCount);
            out.Count(f.variables.size());
            out.Variables(f.variables);
        }
        break;
    case ChunkTag::STRT:
        out.Count(chunk.structures.size());
        for (const SStructure& s : chunk.structures) {
            out.String(s.name);
            out.I32(s.constructor);
            out.I32(s.destructor);
            out.Count(s.members.size());
            out.Variables(s.members);
        }
        break;
    case ChunkTag::GLOB:
        out.Count(chunk.globals.size());
        for (const SGlobalVariable& g : chunk.globals) {
            out.Variable(g);
            if (version >= kFirstVersionWithGroups) out.I32(g.group);
        }
        break;
    case ChunkTag::GSET:
        out.Count(chunk.initialValues.size());
        for (const SInitialValue& v : chunk.initialValues) {
            out.I32(v.globalNumber);
            out.I32(v.type);
            // The type picks which of the three value fields is stored: 11 the float, 12 the text,
            // others the integer. The fields not picked are dropped.
            if (v.type == 11)
                out.Float(v.floatValue);
            else if (v.type == 12)
                out.String(v.stringValue);
            else
                out.I32(v.intValue); // also for types the loader refuses, so tests can store them
        }
        break;
    case ChunkTag::HLL0:
        out.Count(chunk.libraries.size());
        for (const SHllLibrary& library : chunk.libraries) {
            out.String(library.name);
            out.Count(library.functions.size());
            for (const SHllFunc& function : library.functions) {
                out.String(function.name);
                out.I32(function.returnType);
                out.Count(function.params.size());
                for (const SHllParam& param : function.params) {
                    out.String(param.name);
                    out.I32(param.type);
                }
            }
        }
        break;
    case ChunkTag::SWI0:
        out.Count(chunk.switches.size());
        for (const SSwitch& table : chunk.switches) {
            out.I32(table.kind);
            out.I32(table.defaultAddress);
            out.Count(table.cases.size());
            for (const auto& [key, address] : table.cases) {
                out.I32(key);
                out.I32(address);
            }
        }
        break;
    case ChunkTag::SLBL:
        out.Count(chunk.labels.size());
        for (const SLabel& label : chunk.labels) {
            out.String(label.name);
            out.I32(label.value);
        }
        break;
    case ChunkTag::VERS:
        // Takes effect only for chunks written after this one; a FUNC or GLOB placed earlier has
        // already been laid out by the previous version.
        version = chunk.value;
        out.I32(chunk.value);
        break;
    case ChunkTag::MAIN:
    case ChunkTag::MSGF:
    case ChunkTag::OJMP:
    case ChunkTag::GVER:
    case ChunkTag::KEYC: out.I32(chunk.value); break;
    }
}

} // namespace

// List chunks count as empty when their list is. FNCT also has content when only its extra word is
// nonzero, since dropping the chunk would lose that word. Chunks holding a single number always
// have content, because 0 is a value like any other.
bool ChunkHasContent(const SCodeChunk& chunk) {
    switch (chunk.tag) {
    case ChunkTag::STR0:
    case ChunkTag::MSG0:
    case ChunkTag::FNAM:
    case ChunkTag::OBJG: return !chunk.texts.empty();
    case ChunkTag::STRT: return !chunk.structures.empty();
    case ChunkTag::FNCT: return !chunk.functions.empty() || chunk.skippedWord != 0;
    case ChunkTag::GLOB: return !chunk.globals.empty();
    case ChunkTag::GSET: return !chunk.initialValues.empty();
    case ChunkTag::HLL0: return !chunk.libraries.empty();
    case ChunkTag::SWI0: return !chunk.switches.empty();
    case ChunkTag::SLBL: return !chunk.labels.empty();
    case ChunkTag::FUNC: return !chunk.functions.empty();
    case ChunkTag::CODE: return !chunk.bytes.empty();
    case ChunkTag::MAIN:
    case ChunkTag::MSGF:
    case ChunkTag::OJMP:
    case ChunkTag::GVER:
    case ChunkTag::VERS:
    case ChunkTag::KEYC: break;
    }
    return true;
}

std::vector<uint8_t> SerializeBody(const std::vector<SBodyPiece>& pieces) {
    std::vector<uint8_t> body;
    CBodySink out(body);
    // Stays 0 until a VERS chunk is serialized, and starts again at 0 for each body.
    int32_t version = 0;
    for (const SBodyPiece& piece : pieces) {
        // Raw bytes go out unchanged and uninterpreted, without an added tag or count. A VERS
        // chunk spelled out in raw bytes thus leaves the version for later chunks as it was.
        if (piece.raw)
            out.Bytes(piece.bytes);
        else
            WriteChunk(out, piece.chunk, version);
    }
    return body;
}

bool CompressBody(const std::vector<uint8_t>& body, std::vector<uint8_t>& packed) {
    // Room for the worst case, as data that does not compress can grow slightly. compress2 then
    // replaces size with the length really used, and the second resize cuts the buffer to it.
    uLongf size = compressBound(body.size());
    packed.resize(size);
    if (compress2(packed.data(), &size, body.data(), body.size(), Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    packed.resize(size);
    return true;
}

// Overrides change what the header says, not the data: with a 10-byte body and unpackedSize set to
// 50, the header records 50 and the same 10 bytes are packed. Without compression the body is
// stored as it is, and both sizes default to its length. The body and file must be different
// vectors, because file is cleared before the body's size is read.
bool BuildCodeFile(const std::vector<uint8_t>& body, const SContainerOverrides& overrides, std::vector<uint8_t>& file) {
    std::vector<uint8_t> packed;
    if (!overrides.compress)
        packed = body;
    else if (!CompressBody(body, packed))
        return false;

    // Cleared only once packing has succeeded, so a failure leaves the caller's earlier contents
    // in place.
    file.clear();
    CBodySink out(file);
    const std::array<uint8_t, 4> magic = overrides.magic.value_or(std::array<uint8_t, 4>{'V', 'X', '2', 0});
    file.insert(file.end(), magic.begin(), magic.end());
    out.U32(overrides.reserved.value_or(0));
    out.Count(overrides.unpackedSize.value_or(static_cast<uint32_t>(body.size())));
    out.Count(overrides.packedSize.value_or(static_cast<uint32_t>(packed.size())));
    out.Bytes(packed);
    // Applied last, to the finished file: a smaller size cuts off the end, even into the header,
    // and a larger one pads with zeros. The sizes recorded in the header stay as written.
    if (overrides.fileSize) file.resize(*overrides.fileSize, 0);
    return true;
}

// Always 16 bytes: two four-letter tags, each followed by one number. It has no container header
// and is not compressed.
std::vector<uint8_t> BuildDebugFile(uint32_t version, uint32_t key) {
    std::vector<uint8_t> file;
    CBodySink out(file);
    out.Tag("QDBG");
    out.U32(version);
    out.Tag("KEYC");
    out.U32(key);
    return file;
}
