// Code page 932 <-> UTF-8 through iconv, and the cache of the system's own texts.
#include "Encoding.h"

#include <cerrno>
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

std::string Utf8ToCp932Dropping(std::string_view utf8) {
    static Converter converter("CP932", "UTF-8", "", BadUtf8Length);
    return converter.Convert(utf8);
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
