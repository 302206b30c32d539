// Code page 932 <-> UTF-8 through iconv, typed text with each character converted once, and
// the cache of the system's own texts.
#include "Encoding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// Bytes of a bad CP932 sequence to skip: a lead byte with a possible trail byte forms
// one unconvertible character, anything else is one byte.
size_t BadCp932Length(const unsigned char* bytes, size_t count) {
    if (count >= 2 && IsLeadByte(bytes[0])) {
        unsigned char trail = bytes[1];
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) return 2;
    }
    return 1;
}

// Bytes of an unconvertible UTF-8 character to skip: the lead byte with the
// continuation bytes that follow it (at most as many as it announces), so a character
// cut short counts once; a stray byte on its own is one.
size_t BadUtf8Length(const unsigned char* bytes, size_t count) {
    unsigned char lead = bytes[0];
    size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                                                   : 1;
    size_t skip = 1;
    while (skip < length && skip < count && (bytes[skip] & 0xC0) == 0x80)
        ++skip;
    return skip;
}

// One iconv direction, opened once; iconv handles are not shareable, so calls are serialised.
class Converter {
  public:
    Converter(const char* to, const char* from, std::string_view replacement,
              size_t (*badLength)(const unsigned char*, size_t))
        : handle_(iconv_open(to, from)), replacement_(replacement), badLength_(badLength) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (IsOpen()) iconv_close(handle_);
    }

    std::string Convert(std::string_view input) {
        std::lock_guard lock(mutex_);
        std::string output;
        if (!IsOpen()) return output;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            int error = errno;
            output.append(buffer, out - buffer);
            if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
            // EILSEQ or EINVAL (cut short at the end): replace the character and go on.
            output += replacement_;
            size_t skip = badLength_(reinterpret_cast<const unsigned char*>(in), inLeft);
            in += skip;
            inLeft -= skip;
        }
        return output;
    }

  private:
    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    std::mutex mutex_;
    iconv_t handle_;
    std::string_view replacement_;
    size_t (*badLength_)(const unsigned char*, size_t);
};

} // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    static Converter converter("UTF-8", "CP932", "\xEF\xBF\xBD", BadCp932Length);
    return converter.Convert(cp932);
}

std::string Utf8ToCp932(std::string_view utf8) {
    static Converter converter("CP932", "UTF-8", "?", BadUtf8Length);
    return converter.Convert(utf8);
}

namespace {

// The code point of the well-formed UTF-8 character at the start of `bytes` and its
// length; 0 for a malformed one (overlong forms, surrogates and values above U+10FFFF
// included), which then spans as many bytes as BadUtf8Length says.
size_t DecodeUtf8(const unsigned char* bytes, size_t count, uint32_t& codePoint) {
    const uint32_t lead = bytes[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || count < length) return 0;
    uint32_t value = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (bytes[i] & 0x3F);
    }
    // The shortest form only, and no surrogate halves.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

// Text typed in comes in small pieces, where iconv's cost per call would outweigh the
// text: each character of the Basic Multilingual Plane is converted once and its form
// kept. Characters beyond it have no form in the code page, but iconv still decides.
class TypedTextConverter {
  public:
    void Convert(std::string_view utf8, std::string& output) {
        // No character has a longer form than its UTF-8 one; the byte beyond lets every
        // form be stored as two bytes.
        output.resize(utf8.size() + 1);
        char* out = output.data();
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
        for (size_t offset = 0; offset < utf8.size();) {
            uint32_t codePoint = 0;
            const size_t length = DecodeUtf8(bytes + offset, utf8.size() - offset, codePoint);
            if (length == 0) {
                offset += BadUtf8Length(bytes + offset, utf8.size() - offset);
                continue;
            }
            const std::string_view character = utf8.substr(offset, length);
            offset += length;
            uint32_t form = 0;
            if (codePoint < forms_.size()) {
                form = forms_[codePoint].load(std::memory_order_relaxed);
                // Threads that meet a new character at once store the same form.
                if (form == 0) {
                    form = LookUp(character);
                    forms_[codePoint].store(form, std::memory_order_relaxed);
                }
            } else {
                form = LookUp(character);
            }
            out[0] = static_cast<char>(form & 0xFF);
            out[1] = static_cast<char>((form >> 8) & 0xFF);
            out += (form >> 16) & 0x3;
        }
        output.resize(static_cast<size_t>(out - output.data()));
    }

  private:
    // A form: bit 31 set once looked up, bits 16-17 its length (0: none in the code
    // page), bits 0-15 its bytes in order.
    uint32_t LookUp(std::string_view character) {
        const std::string converted = single_.Convert(character);
        uint32_t form = 1u << 31;
        if (converted.size() > 2) return form;
        form |= static_cast<uint32_t>(converted.size()) << 16;
        for (size_t i = 0; i < converted.size(); ++i)
            form |= static_cast<uint32_t>(static_cast<unsigned char>(converted[i])) << (8 * i);
        return form;
    }

    std::array<std::atomic<uint32_t>, 0x10000> forms_{};
    Converter single_{"CP932", "UTF-8", "", BadUtf8Length};
};

} // namespace

void Utf8ToCp932Dropping(std::string_view utf8, std::string& cp932) {
    static TypedTextConverter converter;
    converter.Convert(utf8, cp932);
}

const char* SystemText(const char* utf8Literal) {
    static std::mutex mutex;
    static std::unordered_map<const char*, std::string> texts; // nodes never move
    std::lock_guard lock(mutex);
    auto found = texts.find(utf8Literal);
    if (found == texts.end()) found = texts.emplace(utf8Literal, Utf8ToCp932(utf8Literal)).first;
    return found->second.c_str();
}

} // namespace platform
