// String pages: their creation, their text and its Shift-JIS character walks.
#include "MemoryFrame.h"
#include "MemoryFrameManager.h"

#include "Encoding.h"

#include <cstring>

namespace {

// The longest text a page holds: its NUL included, the bytes stay within the largest
// 32-bit capacity. Lengths are summed in 64 bits before they are compared with it.
constexpr uint64_t kMaxTextLength = 0xFFFFFFFCu - 1;

// A lone lead byte at the end of the text is one character of its own.
constexpr auto CharWidth = platform::Cp932CharacterLength;

// Byte offset of character `position`; text.size() when the text has fewer characters.
size_t CharOffset(std::string_view text, int64_t position) {
    size_t offset = 0;
    for (; position > 0 && offset < text.size(); --position)
        offset += CharWidth(text, offset);
    return offset;
}

} // namespace

const char* CMemoryFrame::Text() const {
    return Capacity() == 0 ? "" : reinterpret_cast<const char*>(Bytes());
}

size_t CMemoryFrame::TextLength() const {
    return strnlen(Text(), Capacity());
}

bool CMemoryFrame::SetText(std::string_view text) {
    if (text.size() > kMaxTextLength) return false;
    const char* own = reinterpret_cast<const char*>(Bytes());
    if (Capacity() != 0 && text.data() >= own && text.data() < own + Capacity()) {
        std::string copy(text); // growing the buffer would move the text under our feet
        return SetText(copy);
    }
    uint32_t needed = static_cast<uint32_t>(text.size() + 1);
    if (Size() < needed) Resize(needed);
    std::memcpy(Bytes(), text.data(), text.size());
    Bytes()[text.size()] = 0;
    return true;
}

bool CMemoryFrame::AppendText(const CMemoryFrame& source) {
    const uint64_t length = TextLength();
    const uint64_t added = source.TextLength();
    if (length + added > kMaxTextLength) return false;
    Resize(static_cast<uint32_t>(length + added + 1));
    // Read the source only now: appending a page to itself reads the grown buffer.
    std::memmove(Bytes() + length, source.Text(), added);
    Bytes()[length + added] = 0;
    return true;
}

int32_t CMemoryFrame::CharLength() const {
    std::string_view text(Text(), TextLength());
    int32_t count = 0;
    for (size_t offset = 0; offset < text.size(); offset += CharWidth(text, offset))
        ++count;
    return count;
}

void CMemoryFrame::EraseChar(int32_t position) {
    std::string_view text(Text(), TextLength());
    if (position < 0) return;
    size_t offset = CharOffset(text, position);
    if (offset >= text.size()) return;
    size_t width = CharWidth(text, offset);
    // The NUL is written rather than moved: a buffer filled to its end holds none.
    std::memmove(Bytes() + offset, Bytes() + offset + width, text.size() - offset - width);
    Bytes()[text.size() - width] = 0;
}

int32_t CMemoryFrame::CharAt(int32_t position) const {
    std::string_view text(Text(), TextLength());
    size_t offset = CharOffset(text, position);
    if (offset >= text.size()) return 0;
    const uint8_t* bytes = Bytes() + offset;
    return CharWidth(text, offset) == 2 ? bytes[0] | bytes[1] << 8 : bytes[0];
}

void CMemoryFrame::SetCharAt(int32_t position, int32_t value) {
    size_t length = TextLength();
    size_t offset = CharOffset(std::string_view(Text(), length), position);
    if (offset >= length) return;
    size_t oldWidth = CharWidth(std::string_view(Text(), length), offset);
    uint8_t first = static_cast<uint8_t>(value);
    uint8_t second = static_cast<uint8_t>(value >> 8);
    bool twoByte = platform::IsLeadByte(first);
    const size_t newWidth = twoByte ? 2 : 1;
    if (newWidth != oldWidth) {
        // The rest of the text moves by one byte; a longer text first gets room for its
        // NUL, which is written rather than moved (a buffer filled to its end holds none).
        const size_t newLength = length - oldWidth + newWidth;
        if (newLength > kMaxTextLength) return;
        if (newWidth > oldWidth && Size() < newLength + 1) Resize(static_cast<uint32_t>(newLength + 1));
        std::memmove(Bytes() + offset + newWidth, Bytes() + offset + oldWidth, length - offset - oldWidth);
        Bytes()[newLength] = 0;
    }
    Bytes()[offset] = first;
    if (twoByte) Bytes()[offset + 1] = second;
}

std::string CMemoryFrame::Substring(std::string_view text, int32_t start, int32_t length) {
    if (start < 0 || length <= 0) return {};
    size_t first = CharOffset(text, start);
    size_t end = CharOffset(text, int64_t{start} + length);
    return std::string(text.substr(first, end - first));
}

bool CMemoryFrameManager::CreateStringPage(std::string_view text, int32_t& number) {
    int32_t made = AddPage(PAGE_KIND_STRING);
    if (made < 0) return false;
    CMemoryFrame* page = GetPage(made);
    page->SetText(text);
    page->temporary = true;
    number = made;
    return true;
}
