// String pages: their creation, their text and its Shift-JIS character walks.
#include "MemoryFrame.h"
#include "MemoryFrameManager.h"

#include "Encoding.h"

#include <cstring>

namespace {

// Bytes of the character at `offset`. A lead byte takes its second byte with it, except
// a lone lead byte at the end of the text, which is one character of its own.
size_t CharWidth(std::string_view text, size_t offset) {
    return platform::IsLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size() ? 2 : 1;
}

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

void CMemoryFrame::SetText(std::string_view text) {
    const char* own = reinterpret_cast<const char*>(Bytes());
    if (Capacity() != 0 && text.data() >= own && text.data() < own + Capacity()) {
        std::string copy(text); // growing the buffer would move the text under our feet
        SetText(copy);
        return;
    }
    uint32_t needed = static_cast<uint32_t>(text.size() + 1);
    if (Size() < needed) Resize(needed);
    std::memcpy(Bytes(), text.data(), text.size());
    Bytes()[text.size()] = 0;
}

void CMemoryFrame::AppendText(const CMemoryFrame& source) {
    size_t length = TextLength();
    size_t added = source.TextLength();
    Resize(static_cast<uint32_t>(length + added + 1));
    // Read the source only now: appending a page to itself reads the grown buffer.
    std::memmove(Bytes() + length, source.Text(), added);
    Bytes()[length + added] = 0;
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
    std::memmove(Bytes() + offset, Bytes() + offset + width, text.size() - offset - width + 1);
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
    if (twoByte && oldWidth == 1) {
        // The text grows by one byte: make room before moving the rest (NUL included) up.
        if (Size() < length + 2) Resize(static_cast<uint32_t>(length + 2));
        std::memmove(Bytes() + offset + 2, Bytes() + offset + 1, length - offset);
    } else if (!twoByte && oldWidth == 2) {
        std::memmove(Bytes() + offset + 1, Bytes() + offset + 2, length - offset - 1);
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
