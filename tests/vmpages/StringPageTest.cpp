// String pages: text replacement and the Shift-JIS character operations.
#include "PageFixture.h"

#include <algorithm>
#include <climits>

namespace {

// Texts in CP932: "\x82\xa0" and "\x82\xa2" are two-byte characters; a text ending in
// "\x82" has a lone lead byte before its NUL.
std::unique_ptr<CMemoryFrame> StringPage(const std::string& text) {
    auto page = std::make_unique<CMemoryFrame>(PAGE_KIND_STRING);
    page->SetText(text);
    return page;
}

struct LengthCase {
    const char* text;
    int32_t length;
};

// A lead byte with no second byte after it counts as one character, so "\x82\xa0\x82" has length
// 2.
TEST(VmPagesString, CharLengthCountsCharacters) {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xa2a"
    // would be read as one escape.
    const LengthCase cases[] = {
        {"", 0},
        {"abc", 3},
        {"\x82\xa0\x82\xa2"
         "a",
         3},
        {"ab\x82", 3},
        {"\x82", 1},
        {"\x82\xa0\x82", 2},
    };
    for (const LengthCase& c : cases)
        EXPECT_EQ(StringPage(c.text)->CharLength(), c.length) << c.text;
}

struct CharAtCase {
    const char* text;
    int32_t position;
    int32_t value;
};

// Positions count characters, not bytes. A position below 0 reads the first character and one past
// the end gives 0.
TEST(VmPagesString, CharAtGivesTheCharacterValue) {
    // The lead byte is the low byte of the value: the bytes 82 A0 give 0xA082. A lone lead byte
    // gives just 0x82.
    const CharAtCase cases[] = {
        {"\x82\xa0", 0, 0xA082},
        {"\x82\xa0", 5, 0},
        {"\x82\xa0", -3, 0xA082},
        {"", 0, 0},
        {"a\x82\xa0"
         "b",
         2, 'b'},
        {"a\x82\xa0"
         "b",
         1, 0xA082},
        {"ab\x82", 2, 0x82},
        {"ab\x82", 3, 0},
    };
    for (const CharAtCase& c : cases)
        EXPECT_EQ(StringPage(c.text)->CharAt(c.position), c.value) << c.text << " @" << c.position;
}

struct EditCase {
    const char* text;
    int32_t position;
    int32_t value; // SetCharAt only
    const char* result;
};

// A value above one byte is written low byte first, so 0xA082 becomes the bytes 82 A0. The rest of
// the text moves when the old and new characters differ in width.
TEST(VmPagesString, SetCharAtReplacesOneCharacter) {
    const EditCase cases[] = {
        {"abc", 1, 0xA082,
         "a\x82\xa0"
         "c"}, // one byte becomes two: the text grows
        {"a\x82\xa0"
         "c",
         1, 'x', "axc"},                     // two bytes become one
        {"\x82\xa0", 0, 0xA282, "\x82\xa2"}, // two stay two
        {"abc", 1, 'x', "axc"},              // one stays one
        {"abc", -2, 'x', "xbc"},             // at or below 0: the first character
        {"abc", 3, 'x', "abc"},              // past the end: nothing
        {"", 0, 'x', ""},
        {"ab\x82", 2, 'x', "abx"}, // a lone lead byte is one character
        {"ab\x82", 2, 0xA082, "ab\x82\xa0"},
        {"ab\x82", 3, 'x', "ab\x82"},
    };
    for (const EditCase& c : cases) {
        auto page = StringPage(c.text);
        page->SetCharAt(c.position, c.value);
        EXPECT_EQ(page->GetText(), c.result) << c.text << " @" << c.position;
    }
}

// Replacing the last one-byte character with a two-byte one adds a byte. For length 1 the buffer
// must then hold two bytes and a NUL. Trying 39 lengths in a row catches the ones where the buffer
// was exactly full.
TEST(VmPagesString, SetCharAtGrowsAFullBufferBeforeTheTextGrows) {
    for (size_t length = 1; length < 40; ++length) {
        auto page = StringPage(std::string(length, 'a'));
        page->SetCharAt(static_cast<int32_t>(length - 1), 0xA082);
        EXPECT_EQ(page->GetText(), std::string(length - 1, 'a') + "\x82\xa0") << length;
        // The size counts the terminating NUL, so it must exceed the text length.
        EXPECT_GT(page->Size(), page->TextLength()) << length;
        EXPECT_LE(page->Size(), page->Capacity()) << length;
    }
}

// Unlike SetCharAt, a negative position erases nothing instead of falling back to the first
// character. The value field of the cases is not used here.
TEST(VmPagesString, EraseCharRemovesOneCharacter) {
    const EditCase cases[] = {
        {"a\x82\xa0"
         "b",
         1, 0, "ab"},
        {"\x82\xa0", 0, 0, ""},
        {"abc", 2, 0, "ab"},
        {"abc", -1, 0, "abc"},
        {"abc", 3, 0, "abc"},
        {"ab\x82", 2, 0, "ab"},
    };
    for (const EditCase& c : cases) {
        auto page = StringPage(c.text);
        page->EraseChar(c.position);
        EXPECT_EQ(page->GetText(), c.result) << c.text << " @" << c.position;
    }
}

TEST(VmPagesString, EditsStayInsideABufferThatHoldsNoNul) {
    // Raw bytes can fill a page's buffer to its end (a swap with a slot page, a debugger
    // write); the edits then read and write nothing past it.
    auto fill = [](CMemoryFrame& page) {
        // Every byte but the last is a lead byte, so the first character is two bytes wide and no
        // NUL marks an end.
        std::fill(page.Bytes(), page.Bytes() + page.Capacity(), '\x82');
        page.Bytes()[page.Capacity() - 1] = 'a';
    };
    auto erase = StringPage("");
    fill(*erase);
    const size_t full = erase->TextLength();
    // Without a NUL the text length must stop at the capacity.
    ASSERT_EQ(full, erase->Capacity());
    erase->EraseChar(0);
    // The first character was two bytes, and the text is that much shorter.
    EXPECT_EQ(erase->TextLength(), full - 2);

    auto narrow = StringPage("");
    fill(*narrow);
    narrow->SetCharAt(0, 'x');
    // A two-byte character became one byte, so the text loses one.
    EXPECT_EQ(narrow->TextLength(), full - 1);
    EXPECT_EQ(narrow->CharAt(0), 'x');
}

struct SubstringCase {
    const char* text;
    int32_t start;
    int32_t length;
    const char* result;
};

// Start and length are both in characters, and a length beyond the end is cut to what is there. A
// negative start gives an empty text, not one from the beginning.
TEST(VmPagesString, SubstringCountsCharacters) {
    // With start 1 and length INT_MAX their sum does not fit in int32_t, yet the result must still
    // be the rest of the text.
    const SubstringCase cases[] = {
        {"abcdef", 2, 10, "cdef"},
        {"abcdef", -1, 3, ""},
        {"abcdef", 6, 1, ""},
        {"abcdef", 0, 0, ""},
        {"abcdef", 1, INT_MAX, "bcdef"},
        {"\x82\xa0"
         "b\x82\xa2",
         1, 2, "b\x82\xa2"},
        {"ab\x82", 2, 5, "\x82"},
    };
    for (const SubstringCase& c : cases)
        EXPECT_EQ(CMemoryFrame::Substring(c.text, c.start, c.length), c.result) << c.text << " " << c.start;
}

TEST(VmPagesString, ReplacingTextOnlyGrowsTheSizeAndAppendingSetsItExactly) {
    auto page = StringPage(std::string(19, 'x'));
    // 19 characters and the NUL. The shorter text below leaves this size as it was.
    EXPECT_EQ(page->Size(), 20u);
    page->SetText("abc");
    EXPECT_EQ(page->Size(), 20u);
    EXPECT_EQ(page->GetText(), "abc");
    auto other = StringPage("de");
    page->AppendText(*other);
    EXPECT_EQ(page->GetText(), "abcde");
    // Appending sets the size to five characters and the NUL, down from 20.
    EXPECT_EQ(page->Size(), 6u);
    // Source and target are the same page, so the append must not lose its source when the buffer
    // grows or the old NUL is overwritten.
    page->AppendText(*page);
    EXPECT_EQ(page->GetText(), "abcdeabcde");
    other->CopyText(*page);
    EXPECT_EQ(other->GetText(), "abcdeabcde");
    page->SetText(page->Text() + 5); // a text taken from the page itself
    EXPECT_EQ(page->GetText(), "abcde");
}

using VmPagesStringPage = PageTest;

TEST_F(VmPagesStringPage, CreatedStringsAreTemporaryCopies) {
    std::string text = "\x82\xa0"
                       "abc";
    int32_t page = NewString(text);
    EXPECT_EQ(Page(page).kind, PAGE_KIND_STRING);
    EXPECT_TRUE(Page(page).temporary);
    EXPECT_EQ(Text(page), text);
    // One two-byte character and three single bytes: 4 characters in 5 bytes.
    EXPECT_EQ(Page(page).CharLength(), 4);
    pages_->ReleasePage(page);
}

} // namespace
