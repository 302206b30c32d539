// The disassembler: tables first, then the code split into function blocks.
#include "Disassembler.h"

#include "CodeFileWriter.h"

#include "FunctionChecksums.h"
#include "LittleEndian.h"
#include "OpcodeTable.h"
#include "SystemCallNames.h"
#include "TextLiteral.h"
#include "TypeCodes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

// Turns a parsed code file back into assembler text. Run indexes the chunks by tag, decodes the
// code bytes into items and collects the offsets that get labels; then the header, the tables and
// the code are printed, in that order, into one output string. The collecting must come first,
// because a reference prints as a name or a label by looking into the chunk index and the label
// set. Where a name or label would not lead back to the stored value, the text carries the number
// instead.
std::string TypeText(int32_t code) {
    for (const SVMTypeName& type : kVMTypeNames)
        if (type.code == code) {
            std::string name = type.name;
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return name;
        }
    return "#" + std::to_string(code);
}

std::string FloatText(float value) {
    if (!std::isfinite(value)) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        char text[16];
        std::snprintf(text, sizeof text, "#0x%08X", bits);
        return text;
    }
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The four bytes from offset on must lie inside the code, as nothing is checked here. The callers
// read operands only of items that DecodeCode accepted as whole instructions.
uint32_t WordAt(const std::vector<uint8_t>& code, size_t offset) {
    return static_cast<uint32_t>(ReadLittleEndian32(&code[offset]));
}

// One decoded stretch of code: an instruction of the table, a raw opcode above the
// table, or trailing bytes too short for what they begin.
struct SCodeItem {
    size_t offset;
    // For a trailing item this is what is left of the code, not the length the instruction would
    // have had.
    size_t length;
    const SOpcodeInfo* info; // null for a raw opcode or trailing bytes
    bool trailing;
};

// Each item starts where the one before it ended, so the items cover the code without gaps or
// overlaps. At most one is trailing, and it comes last.
std::vector<SCodeItem> DecodeCode(const std::vector<uint8_t>& code) {
    std::vector<SCodeItem> items;
    size_t offset = 0;
    while (offset < code.size()) {
        const size_t remaining = code.size() - offset;
        if (remaining < 2) {
            items.push_back({offset, remaining, nullptr, true});
            break;
        }
        // The opcode is stored low byte first: bytes 34 12 (hexadecimal) give 0x1234. An opcode
        // without a table entry takes just its own two bytes, and decoding goes on right behind
        // it.
        const SOpcodeInfo* info = FindOpcode(code[offset] | code[offset + 1] << 8);
        const size_t length = info ? info->Length() : 2;
        // An instruction cut off by the end of the code becomes raw bytes: with a length of 6 and
        // 5 bytes left, those 5 form the trailing item.
        if (length > remaining) {
            items.push_back({offset, remaining, nullptr, true});
            break;
        }
        items.push_back({offset, length, info, false});
        offset += length;
    }
    return items;
}

// One object serves one Run, since the chunk index, the items and the labels are filled there and
// never reset. It keeps a reference to the contents and pointers into them, so they must outlive
// it and stay unchanged meanwhile.
class CDisassembler {
public:
    explicit CDisassembler(const SCodeFileContents& contents) : contents_(contents) {}
    bool Run(std::string& text, std::string& error);

private:
    const SCodeChunk* Chunk(ChunkTag tag) const { return chunks_[static_cast<int>(tag)]; }
    template <typename T>
    const std::vector<T>& Table(ChunkTag tag, std::vector<T> SCodeChunk::*member) const {
        // A missing chunk reads as an empty table, which spares the callers a null check. The
        // vector is static because a reference to it is returned.
        static const std::vector<T> kEmpty;
        return Chunk(tag) ? Chunk(tag)->*member : kEmpty;
    }
    const std::vector<std::string>& Texts(ChunkTag tag) const { return Table(tag, &SCodeChunk::texts); }
    const std::vector<SFunction>& Functions() const { return Table(ChunkTag::FUNC, &SCodeChunk::functions); }
    const std::vector<uint8_t>& Code() const { return Table(ChunkTag::CODE, &SCodeChunk::bytes); }

    void Line(const std::string& line) { out_ += line + "\n"; }
    bool DefaultOrderHolds() const;
    void PrintHeader();
    void PrintTables();
    void PrintVariables(const SFunction& function);
    std::string FunctionHeader(const SFunction& function, bool isFunction, uint32_t checksum, bool printAddress) const;
    std::string VariableText(const SVariable& variable) const;
    void PrintCode();
    void PrintItems(size_t begin, size_t end, bool withEndLabel);
    std::string OperandText(OperandKind kind, int32_t value) const;

    // A number prints by name only when the name gives that number back (the last
    // entry of a name wins, in the assembler as in the machine).
    template <typename T, typename NameOf>
    static bool NamesBack(const std::vector<T>& table, int32_t number, NameOf nameOf) {
        if (number < 0 || static_cast<size_t>(number) >= table.size()) return false;
        // The scan from the end meets the last entry of the name first. With the names a, b, a,
        // number 2 prints as a, but number 0 stays 0, because a would give back 2.
        for (size_t i = table.size(); i-- > 0;)
            if (nameOf(table[i]) == nameOf(table[number])) return static_cast<int32_t>(i) == number;
        return false;
    }
    template <typename T, typename NameOf>
    static std::string Reference(const std::vector<T>& table, int32_t number, NameOf nameOf, bool quote) {
        // This also covers numbers outside the table, such as -1, which print as they are.
        if (!NamesBack(table, number, nameOf)) return std::to_string(number);
        return quote ? QuoteCp932(nameOf(table[number])) : NameText(nameOf(table[number]));
    }
    std::string FunctionRef(int32_t number) const {
        return Reference(Functions(), number, [](const SFunction& f) -> const std::string& { return f.name; }, false);
    }
    std::string StructRef(int32_t number) const {
        return Reference(Table(ChunkTag::STRT, &SCodeChunk::structures), number,
                         [](const SStructure& s) -> const std::string& { return s.name; }, false);
    }
    // Table texts print quoted only where the text's first entry is this one, which is
    // where the assembler puts a quoted operand.
    std::string TextRef(ChunkTag tag, int32_t number) const {
        const std::vector<std::string>& table = Texts(tag);
        // Here the first entry wins, unlike in NamesBack: with the texts x, y, x, number 0 prints
        // quoted and number 2 prints as #2. Numbers outside the table take the # form too.
        if (number >= 0 && static_cast<size_t>(number) < table.size() &&
            std::find(table.begin(), table.end(), table[number]) - table.begin() == number)
            return QuoteCp932(table[number]);
        return "#" + std::to_string(number);
    }
    // A target that is no instruction boundary never enters labels_ and prints as a plain number,
    // so no reference names a label that is not printed.
    std::string LabelRef(int32_t offset) const {
        return labels_.count(offset) ? "L" + std::to_string(offset) : std::to_string(offset);
    }

    const SCodeFileContents& contents_;
    const SCodeChunk* chunks_[kChunkTagCount] = {};
    std::vector<SCodeItem> items_;
    // Offsets where a decoded item starts, plus the code's size; a trailing item's offset is left
    // out.
    std::set<size_t> boundaries_;
    // A subset of boundaries_, holding the offsets that operands, switches or SLBL entries refer
    // to.
    std::set<int32_t> labels_;
    bool functionsHaveChecksums_ = false;
    std::string out_;
};

bool CDisassembler::Run(std::string& text, std::string& error) {
    int32_t version = 0;
    for (const SCodeChunk& chunk : contents_.chunks) {
        // chunks_ has one slot for each tag, so a second chunk of the same tag could not be
        // printed and ends the run here.
        if (chunks_[static_cast<int>(chunk.tag)]) {
            error = "chunk " + std::string(ChunkTagName(chunk.tag)) + " appears more than once";
            return false;
        }
        chunks_[static_cast<int>(chunk.tag)] = &chunk;
        if (chunk.tag == ChunkTag::VERS) version = chunk.value;
        // Depends on the chunk order: a VERS chunk that follows FUNC does not count, and version
        // is still 0 at that point.
        if (chunk.tag == ChunkTag::FUNC) functionsHaveChecksums_ = version >= kFirstVersionWithChecksum;
    }

    items_ = DecodeCode(Code());
    for (const SCodeItem& item : items_)
        if (!item.trailing) boundaries_.insert(item.offset);
    // The end of the code is a valid target although no item starts there. With empty code this
    // makes offset 0 a boundary.
    boundaries_.insert(Code().size());
    auto addLabel = [this](int32_t offset) {
        if (offset >= 0 && boundaries_.count(static_cast<size_t>(offset))) labels_.insert(offset);
    };
    // Operands follow the two opcode bytes as 32-bit words, so the first is at offset + 2 and the
    // second at offset + 6.
    for (const SCodeItem& item : items_)
        if (item.info)
            for (size_t i = 0; i < item.info->OperandCount(); ++i)
                if (item.info->Operand(i) == OperandKind::CodeOffset)
                    addLabel(static_cast<int32_t>(WordAt(Code(), item.offset + 2 + 4 * i)));
    for (const SSwitch& table : Table(ChunkTag::SWI0, &SCodeChunk::switches)) {
        addLabel(table.defaultAddress);
        for (const auto& entry : table.cases) addLabel(entry.second);
    }
    for (const SLabel& label : Table(ChunkTag::SLBL, &SCodeChunk::labels)) addLabel(label.value);

    PrintHeader();
    PrintTables();
    PrintCode();
    // The output is handed over only here, so text keeps its old value when the run fails.
    text = std::move(out_);
    return true;
}

// Whether the assembler's own order, from these contents, gives the file's sequence.
bool CDisassembler::DefaultOrderHolds() const {
    std::vector<ChunkTag> expected;
    for (ChunkTag tag : kDefaultChunkOrder) {
        const SCodeChunk* chunk = Chunk(tag);
        if (!chunk) continue;
        // The default order would leave out an empty table chunk, so a file that has one needs an
        // explicit .order line to keep it.
        if (!ChunkHasContent(*chunk)) return false;
        expected.push_back(tag);
    }
    // Tags are unique by now, so a differing count means that the file has a chunk the default
    // order does not list.
    if (expected.size() != contents_.chunks.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (contents_.chunks[i].tag != expected[i]) return false;
    return true;
}

void CDisassembler::PrintHeader() {
    Line("; code file, disassembled");
    if (!DefaultOrderHolds()) {
        std::string order = ".order";
        for (const SCodeChunk& chunk : contents_.chunks) order += " " + std::string(ChunkTagName(chunk.tag));
        Line(order);
    }
    const SCodeChunk* version = Chunk(ChunkTag::VERS);
    // A file without a VERS chunk says none, which keeps it apart from one whose version is 0.
    Line(".version " + (version ? std::to_string(version->value) : std::string("none")));
    if (const SCodeChunk* key = Chunk(ChunkTag::KEYC)) Line(".key " + std::to_string(static_cast<uint32_t>(key->value)));
    if (const SCodeChunk* game = Chunk(ChunkTag::GVER)) Line(".gameversion " + std::to_string(game->value));
    if (const SCodeChunk* main = Chunk(ChunkTag::MAIN)) Line(".main " + FunctionRef(main->value));
    if (const SCodeChunk* message = Chunk(ChunkTag::MSGF)) Line(".msgfunc " + FunctionRef(message->value));
    if (const SCodeChunk* jump = Chunk(ChunkTag::OJMP)) Line(".onjump " + FunctionRef(jump->value));
}

std::string CDisassembler::VariableText(const SVariable& variable) const {
    std::string text = TypeText(variable.type) + " " + NameText(variable.name);
    // A struct number of -1 and a dimension count of 0 are the values left unsaid; anything else
    // is printed, even where it does not suit the type.
    if (variable.structNumber != -1) text += " struct=" + StructRef(variable.structNumber);
    if (variable.dimensions != 0) text += " dims=" + std::to_string(variable.dimensions);
    return text;
}

std::string CDisassembler::FunctionHeader(const SFunction& function, bool isFunction, uint32_t checksum,
                                          bool printAddress) const {
    std::string text = std::string(isFunction ? ".function " : ".functype ") + TypeText(function.returnType) + " " +
                       NameText(function.name);
    if (function.returnStruct != -1) text += " struct=" + StructRef(function.returnStruct);
    const int32_t arguments = function.argumentCount;
    // Normally the argument count follows from the number of .arg lines. A count that the
    // variables cannot show is spelled out: 3 arguments with 2 variables prints args=3.
    if (arguments < 0 || static_cast<size_t>(arguments) > function.variables.size())
        text += " args=" + std::to_string(arguments);
    if (isFunction) {
        if (function.scenario == 1)
            text += " scenario";
        else if (function.scenario != 0)
            text += " scenario=" + std::to_string(function.scenario);
        // A checksum that matches the one computed from the code is left out, so the text holds a
        // number only where the file's value differs.
        if (functionsHaveChecksums_ && function.checksum != checksum)
            text += " checksum=" + std::to_string(function.checksum);
        if (printAddress) text += " address=" + std::to_string(function.address);
    }
    return text;
}

void CDisassembler::PrintVariables(const SFunction& function) {
    const int32_t arguments = function.argumentCount;
    // Must stay the same test as the one for args= in FunctionHeader. When the count does not fit
    // the variables, they all print as .local and the header carries the count.
    const bool split = arguments >= 0 && static_cast<size_t>(arguments) <= function.variables.size();
    for (size_t v = 0; v < function.variables.size(); ++v) {
        const bool argument = split && static_cast<int32_t>(v) < arguments;
        Line(std::string(argument ? "  .arg " : "  .local ") + VariableText(function.variables[v]));
    }
}

void CDisassembler::PrintTables() {
    for (const std::string& text : Texts(ChunkTag::STR0)) Line(".string " + QuoteCp932(text));
    for (const std::string& text : Texts(ChunkTag::MSG0)) Line(".message " + QuoteCp932(text));
    for (const std::string& text : Texts(ChunkTag::FNAM)) Line(".file " + QuoteCp932(text));
    for (const std::string& text : Texts(ChunkTag::OBJG)) Line(".group " + QuoteCp932(text));

    for (const SStructure& structure : Table(ChunkTag::STRT, &SCodeChunk::structures)) {
        std::string header = ".struct " + NameText(structure.name);
        if (structure.constructor != -1) header += " constructor=" + FunctionRef(structure.constructor);
        if (structure.destructor != -1) header += " destructor=" + FunctionRef(structure.destructor);
        Line(header);
        for (const SVariable& member : structure.members) Line("  .member " + VariableText(member));
        Line(".end");
    }

    if (const SCodeChunk* types = Chunk(ChunkTag::FNCT)) {
        if (types->skippedWord != 0) Line(".fnct_prefix " + std::to_string(types->skippedWord));
        for (const SFunction& type : types->functions) {
            // Function types have no code, so the checksum and address arguments are placeholders
            // that FunctionHeader ignores when isFunction is false.
            Line(FunctionHeader(type, false, 0, false));
            PrintVariables(type);
            Line(".end");
        }
    }

    const std::vector<SGlobalVariable>& globals = Table(ChunkTag::GLOB, &SCodeChunk::globals);
    const std::vector<std::string>& groups = Texts(ChunkTag::OBJG);
    for (const SGlobalVariable& global : globals) {
        std::string line = ".global " + VariableText(global);
        // Group names print quoted, but otherwise follow the rule of NamesBack: of two equal
        // names, only the last prints as text.
        if (global.group != -1)
            line += " group=" + Reference(groups, global.group, [](const std::string& s) -> const std::string& { return s; }, true);
        Line(line);
    }
    for (const SInitialValue& value : Table(ChunkTag::GSET, &SCodeChunk::initialValues)) {
        std::string line = ".init " +
                           Reference(globals, value.globalNumber,
                                     [](const SGlobalVariable& g) -> const std::string& { return g.name; }, false) +
                           " " + TypeText(value.type) + " ";
        // The declared type picks which stored field is printed; types other than float and string
        // use the integer.
        if (value.type == VMT_FLOAT)
            line += FloatText(value.floatValue);
        else if (value.type == VMT_STRING)
            line += QuoteCp932(value.stringValue);
        else
            line += std::to_string(value.intValue);
        Line(line);
    }

    for (const SHllLibrary& library : Table(ChunkTag::HLL0, &SCodeChunk::libraries)) {
        Line(".library " + NameText(library.name));
        for (const SHllFunc& function : library.functions) {
            std::string line = "  .hllfunc " + TypeText(function.returnType) + " " + NameText(function.name) + " (";
            for (size_t p = 0; p < function.params.size(); ++p)
                line += (p ? ", " : "") + TypeText(function.params[p].type) + " " + NameText(function.params[p].name);
            Line(line + ")");
        }
        Line(".end");
    }

    const std::vector<SSwitch>& switches = Table(ChunkTag::SWI0, &SCodeChunk::switches);
    for (size_t s = 0; s < switches.size(); ++s) {
        const SSwitch& table = switches[s];
        const std::string kind = table.kind == SSwitch::kIntegerKeys  ? "int"
                                 : table.kind == SSwitch::kStringKeys ? "string"
                                                                      : std::to_string(table.kind);
        // Switches have no names in the file, so the table index makes one; OperandText builds the
        // same name for operands that refer to the switch.
        std::string header = ".switch switch" + std::to_string(s) + " " + kind;
        if (table.defaultAddress != -1) header += " default=" + LabelRef(table.defaultAddress);
        Line(header);
        for (const auto& [key, address] : table.cases) {
            // A string key is an index into STR0. TextRef starts with a quote only if the text
            // leads back to that index; otherwise its # form is dropped and the key prints as a
            // plain number.
            const std::string keyText = table.kind == SSwitch::kStringKeys && TextRef(ChunkTag::STR0, key)[0] == '"'
                                            ? TextRef(ChunkTag::STR0, key)
                                            : std::to_string(key);
            Line("  .case " + keyText + " " + LabelRef(address));
        }
        Line(".end");
    }

    for (const SLabel& label : Table(ChunkTag::SLBL, &SCodeChunk::labels))
        Line(".slabel " + NameText(label.name) + " " + LabelRef(label.value));
}

std::string CDisassembler::OperandText(OperandKind kind, int32_t value) const {
    switch (kind) {
    case OperandKind::Int: return std::to_string(value);
    case OperandKind::Float: {
        float f;
        // The operand word holds the float's bits, so they are copied rather than converted as a
        // number.
        std::memcpy(&f, &value, sizeof f);
        return FloatText(f);
    }
    case OperandKind::CodeOffset: return LabelRef(value);
    case OperandKind::Function: return FunctionRef(value);
    case OperandKind::String: return TextRef(ChunkTag::STR0, value);
    case OperandKind::Message: return TextRef(ChunkTag::MSG0, value);
    case OperandKind::SourceFile: return TextRef(ChunkTag::FNAM, value);
    case OperandKind::Switch: {
        const size_t count = Table(ChunkTag::SWI0, &SCodeChunk::switches).size();
        // A number without a switch table behind it prints plain, since no .switch line would
        // define its name.
        return value >= 0 && static_cast<size_t>(value) < count ? "switch" + std::to_string(value) : std::to_string(value);
    }
    case OperandKind::Struct: return StructRef(value);
    case OperandKind::SystemCall:
        return value >= 0 && static_cast<size_t>(value) < kSystemCallCount ? kSystemCallNames[value]
                                                                            : std::to_string(value);
    // The name of a library function depends on the library operand beside it, which is not known
    // here. PrintItems therefore prints OP_CALLHLL itself, and these kinds fall through to the
    // plain number.
    case OperandKind::Library:
    case OperandKind::LibraryFunction: break;
    }
    return std::to_string(value);
}

// Prints the items that start in the half-open range from begin to end. Callers pass ranges that
// end on item starts or at the code's end, so no item is split between two blocks. withEndLabel
// must be true for just one call, or the label at the end of the code would appear twice.
void CDisassembler::PrintItems(size_t begin, size_t end, bool withEndLabel) {
    const std::vector<uint8_t>& code = Code();
    for (const SCodeItem& item : items_) {
        if (item.offset < begin || item.offset >= end) continue;
        if (labels_.count(static_cast<int32_t>(item.offset))) Line("L" + std::to_string(item.offset) + ":");
        if (item.trailing) {
            std::string line = "  .byte";
            // Cut-off bytes are written one by one in decimal, so that they come back unchanged.
            for (size_t i = 0; i < item.length; ++i) line += " " + std::to_string(code[item.offset + i]);
            Line(line);
            continue;
        }
        if (!item.info) {
            Line("  .op " + std::to_string(code[item.offset] | code[item.offset + 1] << 8));
            continue;
        }
        std::string line = "  " + std::string(item.info->mnemonic);
        if (item.info->number == OP_CALLHLL) {
            const int32_t library = static_cast<int32_t>(WordAt(code, item.offset + 2));
            const int32_t function = static_cast<int32_t>(WordAt(code, item.offset + 6));
            const std::vector<SHllLibrary>& libraries = Table(ChunkTag::HLL0, &SCodeChunk::libraries);
            auto libraryName = [](const SHllLibrary& l) -> const std::string& { return l.name; };
            auto functionName = [](const SHllFunc& f) -> const std::string& { return f.name; };
            // A function prints by name only under a library named too.
            const bool byName = NamesBack(libraries, library, libraryName);
            Line(line + " " + Reference(libraries, library, libraryName, false) + ", " +
                 (byName ? Reference(libraries[library].functions, function, functionName, false)
                         : std::to_string(function)));
            continue;
        }
        for (size_t i = 0; i < item.info->OperandCount(); ++i)
            line += (i ? ", " : " ") +
                    OperandText(item.info->Operand(i), static_cast<int32_t>(WordAt(code, item.offset + 2 + 4 * i)));
        Line(line);
    }
    // No item starts at the code's size, so the loop above cannot print this label.
    if (withEndLabel && labels_.count(static_cast<int32_t>(code.size()))) Line("L" + std::to_string(code.size()) + ":");
}

void CDisassembler::PrintCode() {
    const std::vector<SFunction>& functions = Functions();
    const std::vector<uint8_t>& code = Code();
    // Holds one entry per function in table order, so index f fits both vectors.
    const std::vector<uint32_t> checksums = ComputeFunctionChecksums(functions, code);

    // Blocks need addresses in function order on instruction boundaries; anything else
    // keeps every address explicit beside one flat listing.
    bool blocks = true;
    int64_t previous = 0;
    for (const SFunction& function : functions) {
        // Starting from 0, this rejects negative and falling addresses, but equal ones pass. For
        // the addresses 0, 12, 12 in 40 bytes of code, the second function prints no items and the
        // third prints those from 12 to 39.
        if (function.address < previous || !boundaries_.count(static_cast<size_t>(function.address))) blocks = false;
        previous = function.address;
    }

    // Code before the first function (all of it without blocks or functions).
    const size_t leadingEnd = blocks && !functions.empty() ? static_cast<size_t>(functions[0].address) : code.size();
    const bool leadingHoldsEnd = !blocks || functions.empty();
    // Even without code bytes the block is needed when a label sits at the code's end, as with a
    // switch target of 0 in empty code.
    if (leadingEnd > 0 || (leadingHoldsEnd && labels_.count(static_cast<int32_t>(code.size())))) {
        Line(".code");
        PrintItems(0, leadingEnd, leadingHoldsEnd);
        Line(".end");
    }
    for (size_t f = 0; f < functions.size(); ++f) {
        const SFunction& function = functions[f];
        Line(FunctionHeader(function, true, checksums[f], !blocks));
        PrintVariables(function);
        if (blocks) {
            const bool last = f + 1 == functions.size();
            // A block ends where the next function starts; the last one takes the rest of the code
            // and the end label.
            const size_t end = last ? code.size() : static_cast<size_t>(functions[f + 1].address);
            PrintItems(static_cast<size_t>(function.address), end, last);
        }
        Line(".end");
    }
}

} // namespace

bool Disassemble(const SCodeFileContents& contents, std::string& text, std::string& error) {
    return CDisassembler(contents).Run(text, error);
}

bool DisassembleCodeFile(const std::vector<uint8_t>& file, std::string& text, std::string& error) {
    SCodeFileContents contents;
    // The reader fills error if the bytes cannot be parsed, and printing is then not tried.
    return ReadCodeFile(file, contents, error) && Disassemble(contents, text, error);
}
