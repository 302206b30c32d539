// Splitting and applying the host's command line.
#include "CommandLine.h"

#include "CIDEWnd.h"
#include "ErrorBox.h"
#include "ProcessWait.h"

#include "Encoding.h"
#include "File.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace {

// Copies text from `pos` up to the first `terminator` outside a two-byte character and
// returns the terminator's position (text.size() when there is none).
size_t CopyUntil(std::string_view text, size_t pos, char terminator, std::string& out) {
    while (pos < text.size() && text[pos] != terminator) {
        const size_t length = platform::Cp932CharacterLength(text, pos);
        out.append(text.substr(pos, length));
        pos += length;
    }
    return pos;
}

// A quoted value starting at the opening quote; false when it is not closed.
bool ReadQuoted(std::string_view text, size_t& pos, std::string& out) {
    size_t close = CopyUntil(text, pos + 1, '"', out);
    if (close >= text.size()) return false;
    pos = close + 1;
    return true;
}

// A bare value up to the next space, which is consumed.
void ReadBare(std::string_view text, size_t& pos, std::string& out) {
    pos = CopyUntil(text, pos, ' ', out);
    if (pos < text.size()) ++pos;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "-X=" or "/X=" with an ASCII letter X.
bool IsSwitchAt(std::string_view text, size_t pos) {
    return text.size() > pos + 2 && (text[pos] == '-' || text[pos] == '/') && IsAsciiLetter(text[pos + 1]) &&
           text[pos + 2] == '=';
}

// The number at the start of a value, as the C library's scanners read one: leading
// white space and a sign (a "0x" before a hexadecimal number) are taken, anything after
// the digits is ignored. Nothing when no digit comes or the number does not fit.
template <typename Number> std::optional<Number> LeadingNumber(std::string_view text, int base) {
    size_t pos = text.find_first_not_of(" \t\n\v\f\r");
    if (pos == std::string_view::npos) return std::nullopt;
    text.remove_prefix(pos);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    Number number{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc{} || end == text.data()) return std::nullopt;
    if (negative) {
        if constexpr (std::is_signed_v<Number>) {
            number = -number;
        } else {
            number = Number{} - number;
        }
    }
    return number;
}

void ApplyIdeWindow(const std::string& value, CIDEWnd& ideWnd) {
    std::optional<uint64_t> handle = LeadingNumber<uint64_t>(value, 16);
    if (!handle) ErrorBox("%s", platform::SystemText("実行引数【 H 】のパラメータが不明です"));
    ideWnd.SetHandle(reinterpret_cast<void*>(static_cast<uintptr_t>(handle.value_or(0))));
}

void ApplyProcessWait(const std::string& value) {
    if (std::optional<int32_t> processId = LeadingNumber<int32_t>(value, 10)) WaitForProcessEnd(*processId);
}

} // namespace

bool TokenizeCommandLine(std::string_view text, std::vector<CommandLineArg>& args) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        CommandLineArg arg;
        if (text[pos] == '"') {
            if (!ReadQuoted(text, pos, arg.value)) return false;
        } else if (IsSwitchAt(text, pos)) {
            arg.name = text.substr(pos + 1, 1);
            pos += 3;
            if (pos < text.size() && text[pos] == '"') {
                if (!ReadQuoted(text, pos, arg.value)) return false;
            } else {
                ReadBare(text, pos, arg.value);
            }
        } else {
            ReadBare(text, pos, arg.value);
        }
        args.push_back(std::move(arg));
    }
    return true;
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        std::string text = platform::Utf8ToCp932(argument);
        if (!line.empty()) line += ' ';
        if (text.find(' ') == std::string::npos && !text.empty()) {
            line += text;
        } else {
            size_t valueStart = IsSwitchAt(text, 0) ? 3 : 0;
            line += text.substr(0, valueStart) + '"' + text.substr(valueStart) + '"';
        }
    }
    return line;
}

void ParseCommandLine(std::string_view text, std::string& libraryFolder, CIDEWnd& ideWnd) {
    std::vector<CommandLineArg> args;
    if (!TokenizeCommandLine(text, args)) return;
    for (const CommandLineArg& arg : args) {
        if (arg.name == "D")
            libraryFolder = arg.value;
        else if (arg.name == "H")
            ApplyIdeWindow(arg.value, ideWnd);
        else if (arg.name == "P")
            ApplyProcessWait(arg.value);
        else if (arg.name.empty() && !arg.value.empty())
            platform::SetCurrentFolder(arg.value);
    }
}
