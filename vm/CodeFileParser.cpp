// The chunk parser: one reader over the body, one function per record layout.
#include "CodeFileParser.h"

#include "LittleEndian.h"

#include <cstring>

namespace {

// Reads from the body; every read fails, moving nothing, when the body ends first.
class CBodyReader {
public:
    // The bytes are borrowed, not copied, so the body must outlive the reader.
    CBodyReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return position_ >= size_; }
    // position_ does not pass size_, so this cannot wrap. The reads compare their size with it
    // instead of adding to position_, which keeps a huge count from overflowing.
    size_t Remaining() const { return size_ - position_; }

    bool ReadU32(uint32_t& value) {
        if (Remaining() < 4) return false;
        value = static_cast<uint32_t>(ReadLittleEndian32(data_ + position_));
        position_ += 4;
        return true;
    }
    bool ReadI32(int32_t& value) {
        uint32_t bits;
        if (!ReadU32(bits)) return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool ReadFloat(float& value) {
        uint32_t bits;
        if (!ReadU32(bits)) return false;
        // Copies the bit pattern without converting the number: the bits 0x3F800000 become 1.0.
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool ReadString(std::string& text) {
        // The search stops at the end of the body, so a text without its zero byte fails instead
        // of running on.
        const void* nul = AtEnd() ? nullptr : std::memchr(data_ + position_, 0, Remaining());
        if (!nul) return false;
        const size_t length = static_cast<const uint8_t*>(nul) - (data_ + position_);
        text.assign(reinterpret_cast<const char*>(data_ + position_), length);
        // Steps over the zero byte too: "ab" gives a length of 2 and moves 3 bytes.
        position_ += length + 1;
        return true;
    }
    bool ReadBytes(size_t count, std::vector<uint8_t>& bytes) {
        // Tested before the copy, so a damaged count allocates nothing.
        if (Remaining() < count) return false;
        bytes.assign(data_ + position_, data_ + position_ + count);
        position_ += count;
        return true;
    }
    bool ReadTag(std::string& tag) {
        if (Remaining() < 4) return false;
        tag.assign(reinterpret_cast<const char*>(data_ + position_), 4);
        position_ += 4;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The parser's state: the reader, the current version and the first failure.
class CChunkParser {
public:
    CChunkParser(const uint8_t* body, size_t size, SCodeParseFailure& failure) : in_(body, size), failure_(failure) {}

    // Reads chunks until the body ends; an empty body is a success with no chunks. A chunk is
    // added once its content is complete, so after a failure the vector holds the chunks before
    // the bad one.
    bool Parse(std::vector<SCodeChunk>& chunks) {
        while (!in_.AtEnd()) {
            std::string letters;
            if (!in_.ReadTag(letters)) return Fail(CodeParseError::Truncated);
            SCodeChunk chunk;
            if (!FindChunkTag(letters, chunk.tag)) {
                failure_.tag = letters;
                return Fail(CodeParseError::UnknownTag);
            }
            // A record function that found a definite fault has already set the error, and that
            // one is kept. A plain false means a read ran out of bytes, which is reported as
            // truncated.
            if (!ReadContent(chunk)) return failure_.error != CodeParseError::None ? false : Fail(CodeParseError::Truncated);
            chunks.push_back(std::move(chunk));
        }
        return true;
    }

private:
    // Returns false so that a reader can record its error and leave in one statement.
    bool Fail(CodeParseError error, int32_t value = 0) {
        failure_.error = error;
        failure_.value = value;
        return false;
    }

    // Reads `count` records with `read`; a count of 0 or less reads none.
    template <typename Record, typename Read>
    bool ReadRecords(int64_t count, std::vector<Record>& records, Read read) {
        // The count is 64 bits wide so that a u32 count above 2147483647 stays positive. Nothing
        // is reserved from it: a damaged count fails when the body runs out, not by a huge
        // allocation.
        for (int64_t i = 0; i < count; ++i) {
            Record record;
            if (!read(record)) return false;
            records.push_back(std::move(record));
        }
        return true;
    }

    // A table chunk: its i32 count, then that many records.
    template <typename Record, typename Read>
    bool ReadTable(SCodeChunk& chunk, std::vector<Record>& records, Read read) {
        // The count is read on the left of &&, so it is filled in before ReadRecords takes it.
        return in_.ReadI32(chunk.count) && ReadRecords(chunk.count, records, read);
    }
    // Counts stored as u32 (CODE, MSG0, STR0, FNAM).
    bool ReadUnsignedCount(SCodeChunk& chunk, uint32_t& count) {
        if (!in_.ReadU32(count)) return false;
        // Turns negative from 2147483648 on, so the callers loop by the unsigned count instead.
        chunk.count = static_cast<int32_t>(count);
        return true;
    }

    bool ReadVariable(SVariable& variable) {
        // The order of these reads is the stored layout; moving one shifts the fields behind it.
        return in_.ReadString(variable.name) && in_.ReadI32(variable.type) && in_.ReadI32(variable.structNumber) &&
               in_.ReadI32(variable.dimensions);
    }
    bool ReadVariables(int32_t count, std::vector<SVariable>& variables) {
        return ReadRecords(count, variables, [&](SVariable& v) { return ReadVariable(v); });
    }

    bool ReadGlobal(SGlobalVariable& global) {
        if (!ReadVariable(global)) return false;
        global.group = -1;
        // The group is stored from version 5 on. version_ is 0 until a VERS chunk is read, so a
        // GLOB chunk before it is read without groups and keeps -1.
        return version_ < kFirstVersionWithGroups || in_.ReadI32(global.group);
    }

    bool ReadFunction(SFunction& function, int32_t number) {
        // The number is not stored in the body; it is the record's position in the table, counted
        // by the caller.
        function.number = number;
        if (!in_.ReadI32(function.address)) return false;
        // Fails with its own error, so the caller does not report it as truncated.
        if (function.address < 0) return Fail(CodeParseError::NegativeAddress, function.address);
        if (!in_.ReadString(function.name) || !in_.ReadI32(function.scenario) || !in_.ReadI32(function.returnType) ||
            !in_.ReadI32(function.returnStruct) || !in_.ReadI32(function.argumentCount) ||
            !in_.ReadI32(function.variableCount))
            return false;
        function.checksum = 0;
        // As with the groups, the field is there from version 4 on, so a FUNC chunk before VERS is
        // read without it and the checksum stays 0.
        if (version_ >= kFirstVersionWithChecksum && !in_.ReadU32(function.checksum)) return false;
        return ReadVariables(function.variableCount, function.variables);
    }

    bool ReadFunctionType(SFunction& type, int32_t number) {
        type.number = number;
        // A function type has no code, and its layout stores no address, scenario or checksum.
        type.address = 0;
        return in_.ReadString(type.name) && in_.ReadI32(type.returnType) && in_.ReadI32(type.returnStruct) &&
               in_.ReadI32(type.argumentCount) && in_.ReadI32(type.variableCount) &&
               ReadVariables(type.variableCount, type.variables);
    }

    bool ReadStructure(SStructure& structure) {
        int32_t members;
        // The member count is used for the loop and not kept; the vector's size gives it
        // afterwards.
        return in_.ReadString(structure.name) && in_.ReadI32(structure.constructor) &&
               in_.ReadI32(structure.destructor) && in_.ReadI32(members) && ReadVariables(members, structure.members);
    }

    bool ReadInitialValue(SInitialValue& value) {
        if (!in_.ReadI32(value.globalNumber) || !in_.ReadI32(value.type)) return false;
        // The type selects which one value field is read: 10 reads an i32, 11 a float and 12 a
        // string. An unlisted type such as 13 must fail, because the length of its value is
        // unknown and the next record could not be found.
        if (IsIntegerInitialValueType(value.type)) return in_.ReadI32(value.intValue);
        if (value.type == 11) return in_.ReadFloat(value.floatValue);
        if (value.type == 12) return in_.ReadString(value.stringValue);
        return Fail(CodeParseError::BadInitialValueType, value.type);
    }

    bool ReadLibrary(SHllLibrary& library) {
        if (!in_.ReadString(library.name) || !in_.ReadI32(library.functionCount)) return false;
        // Counts nest here: the functions of a library, then the parameters of each function, with
        // their records following directly.
        return ReadRecords(library.functionCount, library.functions, [&](SHllFunc& function) {
            return in_.ReadString(function.name) && in_.ReadI32(function.returnType) &&
                   in_.ReadI32(function.argumentCount) &&
                   ReadRecords(function.argumentCount, function.params, [&](SHllParam& param) {
                       return in_.ReadString(param.name) && in_.ReadI32(param.type);
                   });
        });
    }

    bool ReadSwitch(SSwitch& table) {
        int32_t cases;
        if (!in_.ReadI32(table.kind) || !in_.ReadI32(table.defaultAddress) || !in_.ReadI32(cases)) return false;
        // Each case is a pair, first the value and then its code address.
        return ReadRecords(cases, table.cases, [&](std::pair<int32_t, int32_t>& entry) {
            return in_.ReadI32(entry.first) && in_.ReadI32(entry.second);
        });
    }

    bool ReadTexts(int64_t count, std::vector<std::string>& texts) {
        return ReadRecords(count, texts, [&](std::string& text) { return in_.ReadString(text); });
    }

    // Picks the layout by tag and fills the chunk members that belong to it. A false result
    // without a recorded error is turned into a truncation by Parse.
    bool ReadContent(SCodeChunk& chunk) {
        uint32_t unsignedCount;
        switch (chunk.tag) {
        case ChunkTag::CODE:
            // For CODE the count is a number of bytes, not of records.
            return ReadUnsignedCount(chunk, unsignedCount) && in_.ReadBytes(unsignedCount, chunk.bytes);
        case ChunkTag::MSG0:
        case ChunkTag::STR0:
        case ChunkTag::FNAM:
            return ReadUnsignedCount(chunk, unsignedCount) && ReadTexts(unsignedCount, chunk.texts);
        case ChunkTag::OBJG:
            return ReadTable(chunk, chunk.texts, [&](std::string& text) { return in_.ReadString(text); });
        case ChunkTag::FUNC: {
            int32_t number = 0;
            // The counter is captured by reference and raised per record, so the first function
            // gets 0.
            return ReadTable(chunk, chunk.functions, [&](SFunction& f) { return ReadFunction(f, number++); });
        }
        case ChunkTag::FNCT: {
            int32_t number = 0;
            // One extra word stands before the count in this chunk and must be consumed to reach
            // it.
            return in_.ReadU32(chunk.skippedWord) &&
                   ReadTable(chunk, chunk.functions, [&](SFunction& f) { return ReadFunctionType(f, number++); });
        }
        case ChunkTag::STRT:
            return ReadTable(chunk, chunk.structures, [&](SStructure& s) { return ReadStructure(s); });
        case ChunkTag::GLOB:
            return ReadTable(chunk, chunk.globals, [&](SGlobalVariable& g) { return ReadGlobal(g); });
        case ChunkTag::GSET:
            return ReadTable(chunk, chunk.initialValues, [&](SInitialValue& v) { return ReadInitialValue(v); });
        case ChunkTag::HLL0:
            return ReadTable(chunk, chunk.libraries, [&](SHllLibrary& l) { return ReadLibrary(l); });
        case ChunkTag::SWI0:
            return ReadTable(chunk, chunk.switches, [&](SSwitch& s) { return ReadSwitch(s); });
        case ChunkTag::SLBL:
            return ReadTable(chunk, chunk.labels, [&](SLabel& label) {
                return in_.ReadString(label.name) && in_.ReadI32(label.value);
            });
        case ChunkTag::VERS:
            if (!in_.ReadI32(chunk.value)) return false;
            if (chunk.value != kCodeFileVersion) return Fail(CodeParseError::BadVersion, chunk.value);
            // Set after the check, so it is either 0 or the accepted version. It decides the
            // record layouts of the chunks that follow.
            version_ = chunk.value;
            return true;
        case ChunkTag::MAIN:
        case ChunkTag::MSGF:
        case ChunkTag::OJMP:
        case ChunkTag::GVER:
        case ChunkTag::KEYC:
            return in_.ReadI32(chunk.value);
        }
        // The cases above cover the known tags and return, so this is reached just by a value
        // outside the enum.
        return false;
    }

    CBodyReader in_;
    SCodeParseFailure& failure_;
    int32_t version_ = 0;
};

} // namespace

bool ParseCodeBody(const uint8_t* body, size_t size, std::vector<SCodeChunk>& chunks, SCodeParseFailure& failure) {
    // Clears an earlier failure, since Parse tests the error field to tell a definite fault from a
    // truncation.
    failure = {};
    return CChunkParser(body, size, failure).Parse(chunks);
}
