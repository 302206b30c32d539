// The assembler: one pass over the lines building the tables and the code, then the
// names resolved, the checksums computed and the chunks laid out.
#include "Assembler.h"

#include "FunctionChecksums.h"
#include "LittleEndian.h"
#include "OpcodeTable.h"
#include "SourceLexer.h"
#include "SystemCallNames.h"
#include "TypeCodes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {

// What a name in the source refers to; each kind has its own namespace.
enum class Symbol { Function, Struct, Label, Switch, Library, Global, Group, Count };
constexpr const char* kSymbolNames[] = {"function", "structure", "label", "switch table", "library", "global", "group"};

enum class Block { None, Function, Code, Struct, FunctionType, Library, Switch, Raw };

// A name whose number is known only once the whole source is read.
struct SFixup {
    Symbol symbol;
    std::string name;
    int line;
    std::function<void(int32_t)> store;
};

// CALLHLL names a function within a library, so both names resolve together.
struct SLibraryCallFixup {
    int line;
    SToken library;
    SToken function;
    size_t offset; // of the library word; the function word follows
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool FindTypeName(std::string_view name, int32_t& code) {
    const std::string upper = Upper(name);
    for (const SVMTypeName& type : kVMTypeNames)
        if (upper == type.name) {
            code = type.code;
            return true;
        }
    return false;
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    WriteLittleEndian32(&bytes[offset], static_cast<int32_t>(value));
}

// An instruction starts with its 16-bit little-endian opcode.
void AppendOpcode(std::vector<uint8_t>& bytes, uint16_t opcode) {
    bytes.push_back(static_cast<uint8_t>(opcode));
    bytes.push_back(static_cast<uint8_t>(opcode >> 8));
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    PutWord(bytes, bytes.size() - 4, value);
}

// The tokens of one line with a read position.
class CCursor {
public:
    explicit CCursor(const std::vector<SToken>& tokens, size_t start = 0) : tokens_(tokens), index_(start) {}
    bool AtEnd() const { return index_ >= tokens_.size(); }
    const SToken& Peek(size_t ahead = 0) const {
        static const SToken kNone{TokenKind::Punct, "", 0, false};
        return index_ + ahead < tokens_.size() ? tokens_[index_ + ahead] : kNone;
    }
    const SToken& Next() { return tokens_[index_++]; }
    bool TakePunct(std::string_view punct) {
        if (!AtEnd() && Peek().Is(TokenKind::Punct, punct)) {
            ++index_;
            return true;
        }
        return false;
    }
    // An option "key=" ahead: consumes the key and the '='.
    bool TakeOption(std::string_view key) {
        if (Peek().kind == TokenKind::Identifier && Peek().text == key && Peek(1).Is(TokenKind::Punct, "=")) {
            index_ += 2;
            return true;
        }
        return false;
    }

private:
    const std::vector<SToken>& tokens_;
    size_t index_;
};

class CAssembler {
public:
    bool Run(std::string_view source, SAssembly& assembly, std::string& error);

private:
    bool Fail(const std::string& message) {
        if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + message;
        return false;
    }

    bool Line(const std::vector<SToken>& tokens);
    bool Directive(CCursor& in);
    bool TopLevelDirective(const std::string& name, CCursor& in);
    bool BlockDirective(const std::string& name, CCursor& in);
    bool CodeDirective(const std::string& name, CCursor& in);
    bool Instruction(CCursor& in);
    bool Operand(CCursor& in, OperandKind kind);
    bool LibraryCall(CCursor& in);

    // Token readers.
    bool Name(CCursor& in, std::string& name, const char* what);
    bool NoNul(const std::string& text);
    bool Integer(CCursor& in, int32_t& value, const char* what);
    bool Unsigned(CCursor& in, uint32_t& value, const char* what);
    bool Float(CCursor& in, float& value);
    bool Type(CCursor& in, int32_t& code);
    // Quoted text; a NUL byte only where the text is no stored NUL-terminated string.
    bool Text(CCursor& in, std::string& text, const char* what, bool allowNul = false);
    // A number, stored at once, or a name of `symbol`, stored when resolved; `store`
    // writes into a record that is already in its table.
    bool Reference(CCursor& in, Symbol symbol, std::function<void(int32_t)> store, const char* what);
    // Fills the variable that `locate` finds (already in its table).
    bool Variable(CCursor& in, std::function<SVariable&()> locate);
    bool InitialValue(CCursor& in, SInitialValue& value);
    bool EndOfLine(CCursor& in);
    int32_t Intern(std::vector<std::string>& table, const std::string& text);
    bool Define(Symbol symbol, const std::string& name, int32_t number, bool unique);

    bool Resolve();
    void BuildPieces(SAssembly& assembly);
    bool MakeChunk(ChunkTag tag, SCodeChunk& chunk);

    // Where the current block's records are.
    SFunction& CurrentFunctionLike() {
        return block_ == Block::Function ? functions_[current_] : functionTypes_[current_];
    }

    int line_ = 0;
    std::string error_;
    Block block_ = Block::None;
    size_t current_ = 0;
    bool localsStarted_ = false;
    bool argumentCountGiven_ = false;

    std::optional<int32_t> version_ = kCodeFileVersion;
    std::optional<uint32_t> key_;
    std::optional<int32_t> gameVersion_;
    std::optional<int32_t> mainFunction_;
    std::optional<int32_t> messageFunction_;
    std::optional<int32_t> onJumpFunction_;
    std::vector<std::string> strings_;
    std::vector<std::string> messages_;
    std::vector<std::string> sourceFiles_;
    std::vector<std::string> groups_;
    std::vector<SStructure> structures_;
    std::vector<SFunction> functionTypes_;
    uint32_t functionTypePrefix_ = 0;
    std::vector<SGlobalVariable> globals_;
    std::vector<SInitialValue> initialValues_;
    std::vector<SHllLibrary> libraries_;
    std::vector<SSwitch> switches_;
    std::vector<SLabel> sourceLabels_;
    std::vector<SFunction> functions_;
    std::vector<bool> checksumGiven_;
    std::vector<uint8_t> code_;
    std::optional<std::vector<std::string>> order_;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> raws_;

    std::map<std::string, int32_t> names_[static_cast<int>(Symbol::Count)];
    std::vector<SFixup> fixups_;
    std::vector<SLibraryCallFixup> libraryCalls_;
    SAssembly* assembly_ = nullptr;
    std::optional<uint32_t> debugKey_;
};

bool CAssembler::Run(std::string_view source, SAssembly& assembly, std::string& error) {
    assembly_ = &assembly;
    std::vector<SToken> tokens;
    while (!source.empty()) {
        const size_t end = source.find('\n');
        const std::string_view text = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        ++line_;
        std::string lexError;
        if (!TokenizeLine(text, tokens, lexError)) Fail(lexError);
        if (!error_.empty() || !Line(tokens)) {
            error = error_;
            return false;
        }
    }
    ++line_;
    if (block_ != Block::None) Fail("a block is not closed with .end");
    if (!error_.empty() || !Resolve()) {
        error = error_;
        return false;
    }
    BuildPieces(assembly);
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    return true;
}

bool CAssembler::Line(const std::vector<SToken>& tokens) {
    CCursor in(tokens);
    if (in.AtEnd()) return true;
    if (in.Peek().kind == TokenKind::Identifier && in.Peek(1).Is(TokenKind::Punct, ":")) {
        if (block_ != Block::Function && block_ != Block::Code) return Fail("a label outside code");
        const std::string name = in.Next().text;
        in.Next();
        if (!Define(Symbol::Label, name, static_cast<int32_t>(code_.size()), true)) return false;
        if (in.AtEnd()) return true;
    }
    if (in.Peek().kind == TokenKind::Directive) return Directive(in);
    if (in.Peek().kind == TokenKind::Identifier) {
        if (block_ != Block::Function && block_ != Block::Code) return Fail("an instruction outside code");
        return Instruction(in);
    }
    return Fail("a line must start with a directive, a label or an instruction");
}

bool CAssembler::Directive(CCursor& in) {
    const std::string name = in.Next().text;
    if (name == "end") {
        if (block_ == Block::None) return Fail(".end without a block");
        block_ = Block::None;
        return EndOfLine(in);
    }
    if (block_ == Block::None) return TopLevelDirective(name, in);
    return BlockDirective(name, in);
}

bool CAssembler::EndOfLine(CCursor& in) { return in.AtEnd() || Fail("unexpected '" + in.Peek().text + "'"); }

bool CAssembler::Define(Symbol symbol, const std::string& name, int32_t number, bool unique) {
    auto& names = names_[static_cast<int>(symbol)];
    if (unique && names.count(name)) return Fail(std::string(kSymbolNames[static_cast<int>(symbol)]) + " " + name + " is defined twice");
    names[name] = number; // a repeated name means the later definition, as in the machine
    return true;
}

int32_t CAssembler::Intern(std::vector<std::string>& table, const std::string& text) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == text) return static_cast<int32_t>(i);
    table.push_back(text);
    return static_cast<int32_t>(table.size() - 1);
}

bool CAssembler::Name(CCursor& in, std::string& name, const char* what) {
    if (in.AtEnd() || (in.Peek().kind != TokenKind::Identifier && in.Peek().kind != TokenKind::String))
        return Fail(std::string("expected ") + what);
    name = in.Next().text;
    return NoNul(name);
}

bool CAssembler::Integer(CCursor& in, int32_t& value, const char* what) {
    const SToken& token = in.Peek();
    if (in.AtEnd() || (token.kind != TokenKind::Number && token.kind != TokenKind::Raw) || !token.isInteger)
        return Fail(std::string("expected ") + what);
    value = static_cast<int32_t>(static_cast<uint32_t>(in.Next().integer));
    return true;
}

bool CAssembler::Unsigned(CCursor& in, uint32_t& value, const char* what) {
    int32_t word;
    if (!Integer(in, word, what)) return false;
    value = static_cast<uint32_t>(word);
    return true;
}

bool CAssembler::Float(CCursor& in, float& value) {
    const SToken& token = in.Peek();
    if (!in.AtEnd() && token.kind == TokenKind::Raw) {
        const uint32_t bits = static_cast<uint32_t>(in.Next().integer);
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    if (in.AtEnd() || token.kind != TokenKind::Number) return Fail("expected a float");
    char* end = nullptr;
    value = std::strtof(token.text.c_str(), &end);
    if (*end != '\0') return Fail("'" + token.text + "' is no float");
    in.Next();
    return true;
}

bool CAssembler::Text(CCursor& in, std::string& text, const char* what, bool allowNul) {
    if (in.AtEnd() || in.Peek().kind != TokenKind::String) return Fail(std::string("expected ") + what);
    text = in.Next().text;
    return allowNul || NoNul(text);
}

bool CAssembler::NoNul(const std::string& text) {
    return text.find('\0') == std::string::npos || Fail("a NUL byte cannot be part of a stored text");
}

bool CAssembler::Type(CCursor& in, int32_t& code) {
    if (!in.AtEnd() && in.Peek().kind == TokenKind::Identifier) {
        if (!FindTypeName(in.Peek().text, code)) return Fail("unknown type " + in.Peek().text);
        in.Next();
        return true;
    }
    return Integer(in, code, "a type");
}

bool CAssembler::Reference(CCursor& in, Symbol symbol, std::function<void(int32_t)> store, const char* what) {
    const SToken& token = in.Peek();
    if (!in.AtEnd() && (token.kind == TokenKind::Identifier || token.kind == TokenKind::String)) {
        fixups_.push_back({symbol, in.Next().text, line_, std::move(store)});
        return true;
    }
    int32_t number;
    if (!Integer(in, number, what)) return false;
    store(number);
    return true;
}

bool CAssembler::Variable(CCursor& in, std::function<SVariable&()> locate) {
    SVariable& variable = locate();
    if (!Type(in, variable.type) || !Name(in, variable.name, "a variable name")) return false;
    variable.structNumber = -1;
    variable.dimensions = 0;
    while (!in.AtEnd()) {
        if (in.TakeOption("struct")) {
            if (!Reference(in, Symbol::Struct, [locate](int32_t n) { locate().structNumber = n; }, "a structure"))
                return false;
        } else if (in.TakeOption("dims")) {
            if (!Integer(in, locate().dimensions, "a dimension count")) return false;
        } else {
            break;
        }
    }
    return true;
}

bool CAssembler::InitialValue(CCursor& in, SInitialValue& value) {
    if (value.type == VMT_FLOAT) return Float(in, value.floatValue);
    if (value.type == VMT_STRING) return Text(in, value.stringValue, "a string");
    return Integer(in, value.intValue, "an integer");
}

bool CAssembler::TopLevelDirective(const std::string& name, CCursor& in) {
    if (name == "version") {
        if (!in.AtEnd() && in.Peek().Is(TokenKind::Identifier, "none")) {
            in.Next();
            version_.reset();
        } else {
            int32_t value;
            if (!Integer(in, value, "a version or none")) return false;
            version_ = value;
        }
    } else if (name == "key") {
        uint32_t value;
        if (!Unsigned(in, value, "a key")) return false;
        key_ = value;
    } else if (name == "gameversion") {
        int32_t value;
        if (!Integer(in, value, "a game version")) return false;
        gameVersion_ = value;
    } else if (name == "main" || name == "msgfunc" || name == "onjump") {
        std::optional<int32_t>& target =
            name == "main" ? mainFunction_ : name == "msgfunc" ? messageFunction_ : onJumpFunction_;
        target = -1;
        if (!Reference(in, Symbol::Function, [&target](int32_t n) { target = n; }, "a function")) return false;
    } else if (name == "string" || name == "message" || name == "file" || name == "group") {
        std::vector<std::string>& table =
            name == "string" ? strings_ : name == "message" ? messages_ : name == "file" ? sourceFiles_ : groups_;
        std::string text;
        if (!Text(in, text, "a quoted text")) return false;
        table.push_back(text);
        if (name == "group" && !Define(Symbol::Group, text, static_cast<int32_t>(table.size() - 1), false)) return false;
    } else if (name == "struct") {
        const size_t s = structures_.size();
        structures_.emplace_back();
        if (!Name(in, structures_[s].name, "a structure name")) return false;
        while (!in.AtEnd()) {
            const bool constructor = in.TakeOption("constructor");
            if (!constructor && !in.TakeOption("destructor")) break;
            auto store = [this, s, constructor](int32_t n) {
                (constructor ? structures_[s].constructor : structures_[s].destructor) = n;
            };
            if (!Reference(in, Symbol::Function, store, "a function")) return false;
        }
        if (!Define(Symbol::Struct, structures_[s].name, static_cast<int32_t>(s), false)) return false;
        block_ = Block::Struct;
        current_ = s;
    } else if (name == "function" || name == "functype") {
        const bool isFunction = name == "function";
        std::vector<SFunction>& table = isFunction ? functions_ : functionTypes_;
        const size_t f = table.size();
        SFunction function;
        function.number = static_cast<int32_t>(f);
        function.address = isFunction ? static_cast<int32_t>(code_.size()) : 0;
        function.argumentCount = 0;
        function.scenario = 0;
        function.checksum = 0;
        if (!Type(in, function.returnType) || !Name(in, function.name, "a function name")) return false;
        function.returnStruct = -1;
        table.push_back(function);
        block_ = isFunction ? Block::Function : Block::FunctionType;
        current_ = f;
        localsStarted_ = false;
        argumentCountGiven_ = false;
        if (isFunction) {
            checksumGiven_.push_back(false);
            if (!Define(Symbol::Function, function.name, static_cast<int32_t>(f), false)) return false;
        }
        while (!in.AtEnd()) {
            SFunction& record = CurrentFunctionLike();
            if (in.TakeOption("struct")) {
                auto store = [this, f, isFunction](int32_t n) {
                    (isFunction ? functions_ : functionTypes_)[f].returnStruct = n;
                };
                if (!Reference(in, Symbol::Struct, store, "a structure")) return false;
            } else if (in.TakeOption("args")) {
                if (!Integer(in, record.argumentCount, "an argument count")) return false;
                argumentCountGiven_ = true;
            } else if (isFunction && in.TakeOption("scenario")) {
                if (!Integer(in, record.scenario, "a scenario flag")) return false;
            } else if (isFunction && in.Peek().Is(TokenKind::Identifier, "scenario")) {
                in.Next();
                record.scenario = 1;
            } else if (isFunction && in.TakeOption("checksum")) {
                if (!Unsigned(in, record.checksum, "a checksum")) return false;
                checksumGiven_[f] = true;
            } else if (isFunction && in.TakeOption("address")) {
                if (!Integer(in, record.address, "a code address")) return false;
            } else {
                break;
            }
        }
    } else if (name == "fnct_prefix") {
        if (!Unsigned(in, functionTypePrefix_, "a value")) return false;
    } else if (name == "global") {
        const size_t g = globals_.size();
        globals_.emplace_back();
        if (!Variable(in, [this, g]() -> SVariable& { return globals_[g]; })) return false;
        if (in.TakeOption("group") &&
            !Reference(in, Symbol::Group, [this, g](int32_t n) { globals_[g].group = n; }, "a group"))
            return false;
        if (!Define(Symbol::Global, globals_[g].name, static_cast<int32_t>(g), false)) return false;
        if (in.TakePunct("=")) {
            SInitialValue value;
            value.globalNumber = static_cast<int32_t>(g);
            value.type = globals_[g].type;
            if (!InitialValue(in, value)) return false;
            initialValues_.push_back(value);
        }
    } else if (name == "init") {
        const size_t v = initialValues_.size();
        initialValues_.emplace_back();
        if (!Reference(in, Symbol::Global, [this, v](int32_t n) { initialValues_[v].globalNumber = n; }, "a global") ||
            !Type(in, initialValues_[v].type) || !InitialValue(in, initialValues_[v]))
            return false;
    } else if (name == "library") {
        SHllLibrary library;
        if (!Name(in, library.name, "a library name")) return false;
        libraries_.push_back(library);
        if (!Define(Symbol::Library, library.name, static_cast<int32_t>(libraries_.size() - 1), false)) return false;
        block_ = Block::Library;
        current_ = libraries_.size() - 1;
    } else if (name == "switch") {
        std::string switchName;
        SSwitch table;
        if (!Name(in, switchName, "a switch table name")) return false;
        if (in.Peek().Is(TokenKind::Identifier, "int")) {
            in.Next();
            table.kind = SSwitch::kIntegerKeys;
        } else if (in.Peek().Is(TokenKind::Identifier, "string")) {
            in.Next();
            table.kind = SSwitch::kStringKeys;
        } else if (!Integer(in, table.kind, "int, string or a case kind")) {
            return false;
        }
        const size_t s = switches_.size();
        switches_.push_back(table);
        if (!Define(Symbol::Switch, switchName, static_cast<int32_t>(s), true)) return false;
        if (in.TakeOption("default") &&
            !Reference(in, Symbol::Label, [this, s](int32_t n) { switches_[s].defaultAddress = n; }, "a label"))
            return false;
        block_ = Block::Switch;
        current_ = s;
    } else if (name == "slabel") {
        const size_t l = sourceLabels_.size();
        sourceLabels_.emplace_back();
        if (!Name(in, sourceLabels_[l].name, "a label name") ||
            !Reference(in, Symbol::Label, [this, l](int32_t n) { sourceLabels_[l].value = n; }, "a value"))
            return false;
    } else if (name == "code") {
        block_ = Block::Code;
    } else if (name == "raw") {
        std::string rawName;
        if (!Name(in, rawName, "a raw piece name")) return false;
        ChunkTag tag;
        if (FindChunkTag(rawName, tag)) return Fail("a raw piece cannot be named like a chunk");
        raws_.emplace_back(rawName, std::vector<uint8_t>());
        block_ = Block::Raw;
    } else if (name == "order") {
        order_.emplace();
        while (!in.AtEnd()) {
            std::string entry;
            if (!Name(in, entry, "a chunk tag or raw piece name")) return false;
            order_->push_back(entry);
        }
    } else if (name == "magic") {
        std::string magic;
        if (!Text(in, magic, "a quoted magic", true)) return false;
        std::array<uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), magic.data(), std::min<size_t>(magic.size(), 4));
        assembly_->container.magic = bytes;
    } else if (name == "reserved" || name == "unpackedsize" || name == "packedsize" || name == "filesize") {
        uint32_t value;
        if (!Unsigned(in, value, "a size")) return false;
        SContainerOverrides& c = assembly_->container;
        (name == "reserved" ? c.reserved : name == "unpackedsize" ? c.unpackedSize
                                       : name == "packedsize"     ? c.packedSize
                                                                  : c.fileSize) = value;
    } else if (name == "nocompress") {
        assembly_->container.compress = false;
    } else if (name == "debugversion") {
        if (!Unsigned(in, assembly_->debugVersion, "a version")) return false;
    } else if (name == "debugkey") {
        uint32_t value;
        if (!Unsigned(in, value, "a key")) return false;
        debugKey_ = value;
    } else {
        return Fail("unknown directive ." + name);
    }
    return EndOfLine(in);
}

bool CAssembler::BlockDirective(const std::string& name, CCursor& in) {
    switch (block_) {
    case Block::Struct:
        if (name == "member") {
            const size_t s = current_, m = structures_[s].members.size();
            structures_[s].members.emplace_back();
            if (!Variable(in, [this, s, m]() -> SVariable& { return structures_[s].members[m]; })) return false;
            return EndOfLine(in);
        }
        break;
    case Block::Function:
    case Block::FunctionType:
        if (name == "arg" || name == "local") {
            const bool argument = name == "arg";
            if (argument && localsStarted_) return Fail(".arg after .local");
            localsStarted_ = localsStarted_ || !argument;
            const bool isFunction = block_ == Block::Function;
            const size_t f = current_, v = CurrentFunctionLike().variables.size();
            CurrentFunctionLike().variables.emplace_back();
            auto locate = [this, f, v, isFunction]() -> SVariable& {
                return (isFunction ? functions_ : functionTypes_)[f].variables[v];
            };
            if (!Variable(in, locate)) return false;
            if (argument && !argumentCountGiven_) ++CurrentFunctionLike().argumentCount;
            return EndOfLine(in);
        }
        if (block_ == Block::Function) return CodeDirective(name, in);
        break;
    case Block::Code: return CodeDirective(name, in);
    case Block::Library:
        if (name == "hllfunc") {
            SHllFunc function;
            if (!Type(in, function.returnType) || !Name(in, function.name, "an export name")) return false;
            if (!in.TakePunct("(")) return Fail("expected (");
            while (!in.TakePunct(")")) {
                if (!function.params.empty() && !in.TakePunct(",")) return Fail("expected , or )");
                SHllParam param;
                if (!Type(in, param.type) || !Name(in, param.name, "a parameter name")) return false;
                function.params.push_back(param);
            }
            function.argumentCount = static_cast<int32_t>(function.params.size());
            SHllLibrary& library = libraries_[current_];
            library.functions.push_back(function);
            library.functionCount = static_cast<int32_t>(library.functions.size());
            return EndOfLine(in);
        }
        break;
    case Block::Switch:
        if (name == "case") {
            SSwitch& table = switches_[current_];
            std::pair<int32_t, int32_t> entry{0, -1};
            if (table.kind == SSwitch::kStringKeys && in.Peek().kind == TokenKind::String) {
                if (!NoNul(in.Peek().text)) return false;
                entry.first = Intern(strings_, in.Next().text);
            }
            else if (!Integer(in, entry.first, "a case key"))
                return false;
            const size_t s = current_, c = table.cases.size();
            table.cases.push_back(entry);
            if (!Reference(in, Symbol::Label, [this, s, c](int32_t n) { switches_[s].cases[c].second = n; }, "a label"))
                return false;
            return EndOfLine(in);
        }
        break;
    case Block::Raw: {
        std::vector<uint8_t>& bytes = raws_.back().second;
        if (name == "bytes" || name == "cstring") {
            std::string text;
            if (!Text(in, text, "a quoted text", true)) return false;
            bytes.insert(bytes.end(), text.begin(), text.end());
            if (name == "cstring") bytes.push_back(0);
            return EndOfLine(in);
        }
        if (name == "int" || name == "byte") {
            while (!in.AtEnd()) {
                int32_t value;
                if (!Integer(in, value, "an integer")) return false;
                if (name == "int")
                    AppendWord(bytes, static_cast<uint32_t>(value));
                else
                    bytes.push_back(static_cast<uint8_t>(value));
                in.TakePunct(",");
            }
            return true;
        }
        break;
    }
    case Block::None: break;
    }
    return Fail("." + name + " does not belong here");
}

bool CAssembler::CodeDirective(const std::string& name, CCursor& in) {
    if (name == "op") {
        int32_t opcode;
        if (!Integer(in, opcode, "an opcode")) return false;
        AppendOpcode(code_, static_cast<uint16_t>(opcode));
        return EndOfLine(in);
    }
    if (name == "int" || name == "byte") {
        while (!in.AtEnd()) {
            if (name == "int") {
                if (!Operand(in, OperandKind::CodeOffset)) return false;
            } else {
                int32_t value;
                if (!Integer(in, value, "a byte")) return false;
                code_.push_back(static_cast<uint8_t>(value));
            }
            in.TakePunct(",");
        }
        return true;
    }
    return Fail("." + name + " does not belong in code");
}

bool CAssembler::Instruction(CCursor& in) {
    const SToken& mnemonic = in.Next();
    const SOpcodeInfo* info = FindOpcodeByMnemonic(Upper(mnemonic.text));
    if (!info) return Fail("unknown instruction " + mnemonic.text);
    AppendOpcode(code_, info->number);
    if (info->number == OP_CALLHLL) return LibraryCall(in) && EndOfLine(in);
    for (size_t i = 0; i < info->OperandCount(); ++i) {
        if (i > 0) in.TakePunct(",");
        if (in.AtEnd()) return Fail(std::string(info->mnemonic) + " takes " + std::to_string(info->OperandCount()) + " operands");
        if (!Operand(in, info->Operand(i))) return false;
    }
    return EndOfLine(in);
}

bool CAssembler::Operand(CCursor& in, OperandKind kind) {
    const size_t offset = code_.size();
    AppendWord(code_, 0);
    auto store = [this, offset](int32_t value) { PutWord(code_, offset, static_cast<uint32_t>(value)); };
    const SToken& token = in.Peek();
    switch (kind) {
    case OperandKind::Int: {
        int32_t value;
        if (!Integer(in, value, "an integer")) return false;
        store(value);
        return true;
    }
    case OperandKind::Float: {
        float value;
        if (!Float(in, value)) return false;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        store(static_cast<int32_t>(bits));
        return true;
    }
    case OperandKind::String:
    case OperandKind::Message:
    case OperandKind::SourceFile:
        if (token.kind == TokenKind::String) {
            if (!NoNul(token.text)) return false;
            store(Intern(kind == OperandKind::String ? strings_ : kind == OperandKind::Message ? messages_ : sourceFiles_,
                         in.Next().text));
            return true;
        } else {
            int32_t value;
            if (!Integer(in, value, "a quoted text or a number")) return false;
            store(value);
            return true;
        }
    case OperandKind::SystemCall:
        if (token.kind == TokenKind::Identifier) {
            for (size_t n = 0; n < kSystemCallCount; ++n)
                if (token.text == kSystemCallNames[n]) {
                    in.Next();
                    store(static_cast<int32_t>(n));
                    return true;
                }
            return Fail("unknown system call " + token.text);
        } else {
            int32_t value;
            if (!Integer(in, value, "a system call")) return false;
            store(value);
            return true;
        }
    case OperandKind::CodeOffset: return Reference(in, Symbol::Label, store, "a label or an offset");
    case OperandKind::Function: return Reference(in, Symbol::Function, store, "a function");
    case OperandKind::Switch: return Reference(in, Symbol::Switch, store, "a switch table");
    case OperandKind::Struct: return Reference(in, Symbol::Struct, store, "a structure");
    case OperandKind::Library:
    case OperandKind::LibraryFunction: break;
    }
    return Fail("this operand kind is written through CALLHLL");
}

bool CAssembler::LibraryCall(CCursor& in) {
    SLibraryCallFixup call{line_, {}, {}, code_.size()};
    AppendWord(code_, 0);
    AppendWord(code_, 0);
    if (in.AtEnd()) return Fail("CALLHLL takes a library and a function");
    call.library = in.Next();
    in.TakePunct(",");
    if (in.AtEnd()) return Fail("CALLHLL takes a library and a function");
    call.function = in.Next();
    libraryCalls_.push_back(call);
    return true;
}

bool CAssembler::Resolve() {
    for (const SFixup& fixup : fixups_) {
        const auto& names = names_[static_cast<int>(fixup.symbol)];
        auto entry = names.find(fixup.name);
        if (entry == names.end()) {
            line_ = fixup.line;
            return Fail(std::string("unknown ") + kSymbolNames[static_cast<int>(fixup.symbol)] + " " + fixup.name);
        }
        fixup.store(entry->second);
    }
    for (const SLibraryCallFixup& call : libraryCalls_) {
        line_ = call.line;
        int32_t library = -1;
        if (call.library.kind == TokenKind::Identifier || call.library.kind == TokenKind::String) {
            auto& libraries = names_[static_cast<int>(Symbol::Library)];
            auto entry = libraries.find(call.library.text);
            if (entry == libraries.end()) return Fail("unknown library " + call.library.text);
            library = entry->second;
        } else if (call.library.isInteger) {
            library = static_cast<int32_t>(call.library.integer);
        } else {
            return Fail("expected a library");
        }
        int32_t function = -1;
        if (call.function.kind == TokenKind::Identifier || call.function.kind == TokenKind::String) {
            if (library < 0 || static_cast<size_t>(library) >= libraries_.size())
                return Fail("library " + std::to_string(library) + " does not exist");
            const std::vector<SHllFunc>& functions = libraries_[library].functions;
            for (size_t i = 0; i < functions.size(); ++i)
                if (functions[i].name == call.function.text) function = static_cast<int32_t>(i);
            if (function < 0) return Fail("library " + libraries_[library].name + " has no function " + call.function.text);
        } else if (call.function.isInteger) {
            function = static_cast<int32_t>(call.function.integer);
        } else {
            return Fail("expected a library function");
        }
        PutWord(code_, call.offset, static_cast<uint32_t>(library));
        PutWord(code_, call.offset + 4, static_cast<uint32_t>(function));
    }
    const std::vector<uint32_t> checksums = ComputeFunctionChecksums(functions_, code_);
    for (size_t f = 0; f < functions_.size(); ++f)
        if (!checksumGiven_[f]) functions_[f].checksum = checksums[f];
    return true;
}

// The chunk of a tag from the tables; false when the default layout leaves it out.
bool CAssembler::MakeChunk(ChunkTag tag, SCodeChunk& chunk) {
    chunk.tag = tag;
    switch (tag) {
    case ChunkTag::VERS:
        chunk.value = version_.value_or(kCodeFileVersion);
        return version_.has_value();
    case ChunkTag::KEYC:
        chunk.value = static_cast<int32_t>(key_.value_or(0));
        return key_.has_value();
    case ChunkTag::GVER:
        chunk.value = gameVersion_.value_or(100);
        return gameVersion_.has_value();
    case ChunkTag::MAIN:
        chunk.value = mainFunction_.value_or(-1);
        return mainFunction_.has_value();
    case ChunkTag::MSGF:
        chunk.value = messageFunction_.value_or(-1);
        return messageFunction_.has_value();
    case ChunkTag::OJMP:
        chunk.value = onJumpFunction_.value_or(-1);
        return onJumpFunction_.has_value();
    case ChunkTag::STR0: chunk.texts = strings_; break;
    case ChunkTag::MSG0: chunk.texts = messages_; break;
    case ChunkTag::FNAM: chunk.texts = sourceFiles_; break;
    case ChunkTag::OBJG: chunk.texts = groups_; break;
    case ChunkTag::STRT: chunk.structures = structures_; break;
    case ChunkTag::FNCT:
        chunk.functions = functionTypes_;
        chunk.skippedWord = functionTypePrefix_;
        break;
    case ChunkTag::GLOB: chunk.globals = globals_; break;
    case ChunkTag::GSET: chunk.initialValues = initialValues_; break;
    case ChunkTag::HLL0: chunk.libraries = libraries_; break;
    case ChunkTag::SWI0: chunk.switches = switches_; break;
    case ChunkTag::SLBL: chunk.labels = sourceLabels_; break;
    case ChunkTag::FUNC: chunk.functions = functions_; break;
    case ChunkTag::CODE: chunk.bytes = code_; break;
    }
    return ChunkHasContent(chunk);
}

void CAssembler::BuildPieces(SAssembly& assembly) {
    assembly.pieces.clear();
    std::vector<bool> rawPlaced(raws_.size(), false);
    if (order_) {
        for (const std::string& entry : *order_) {
            SBodyPiece piece;
            ChunkTag tag;
            if (FindChunkTag(entry, tag)) {
                MakeChunk(tag, piece.chunk);
            } else {
                size_t r = 0;
                while (r < raws_.size() && raws_[r].first != entry) ++r;
                if (r == raws_.size()) {
                    Fail(".order names " + entry + ", which is neither a chunk tag nor a raw piece");
                    return;
                }
                piece.raw = true;
                piece.bytes = raws_[r].second;
                rawPlaced[r] = true;
            }
            assembly.pieces.push_back(std::move(piece));
        }
    } else {
        for (ChunkTag tag : kDefaultChunkOrder) {
            SBodyPiece piece;
            if (MakeChunk(tag, piece.chunk)) assembly.pieces.push_back(std::move(piece));
        }
    }
    for (size_t r = 0; r < raws_.size(); ++r) {
        if (rawPlaced[r]) continue;
        SBodyPiece piece;
        piece.raw = true;
        piece.bytes = raws_[r].second;
        assembly.pieces.push_back(std::move(piece));
    }
    assembly.debugKey = debugKey_.value_or(key_.value_or(0));
}

} // namespace

bool Assemble(std::string_view source, SAssembly& assembly, std::string& error) {
    assembly = SAssembly();
    return CAssembler().Run(source, assembly, error);
}

bool AssembleCodeFile(std::string_view source, std::vector<uint8_t>& file, std::string& error) {
    SAssembly assembly;
    if (!Assemble(source, assembly, error)) return false;
    if (!BuildCodeFile(SerializeBody(assembly.pieces), assembly.container, file)) {
        error = "the body cannot be compressed";
        return false;
    }
    return true;
}
