// Code page 932 <-> UTF-8 conversion and the system-text cache.
#include "Encoding.h"

#include <gtest/gtest.h>

namespace {

struct RoundTripCase {
    const char* utf8;
    const char* cp932;
};

// Characters where CP932 differs from other Shift-JIS tables, and trail bytes 0x5C.
const RoundTripCase kRoundTrips[] = {
    {"path\\name~", "path\\name~"}, // 0x5C stays a backslash, 0x7E a tilde
    {"\xE8\xA1\xA8", "\x95\x5C"},   // 表: trail byte 0x5C
    {"\xE3\x82\xBD", "\x83\x5C"},   // ソ: trail byte 0x5C
    {"\xEF\xBD\xB1", "\xB1"},       // half-width katakana ｱ
    {"\xEF\xBD\x9E", "\x81\x60"},   // full-width tilde
    {"\xEF\xBC\x8D", "\x81\x7C"},   // full-width hyphen-minus
    {"\xE2\x91\xA0", "\x87\x40"},   // circled digit one
    {"\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC", "\x83\x47\x83\x89\x81\x5B"}, // エラー
    {"", ""},
};

TEST(PlatformEncoding, RoundTripsCp932) {
    for (const RoundTripCase& c : kRoundTrips) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform::Cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932);
    }
}

TEST(PlatformEncoding, KeepsEmbeddedNulAndLongText) {
    std::string cp932(std::string("a\0b", 3));
    EXPECT_EQ(platform::Cp932ToUtf8(cp932), cp932);
    std::string longText;
    for (int i = 0; i < 5000; ++i)
        longText += "\x95\x5C"
                    "a";
    std::string utf8 = platform::Cp932ToUtf8(longText);
    EXPECT_EQ(utf8.size(), 5000u * 4);
    EXPECT_EQ(platform::Utf8ToCp932(utf8), longText);
}

TEST(PlatformEncoding, ReplacesBadCp932) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(platform::Cp932ToUtf8("a\x80"
                                    "b"),
              "a" + replacement + "b");
    EXPECT_EQ(platform::Cp932ToUtf8("a\x85\x40"
                                    "b"),
              "a" + replacement + "b");                           // unassigned pair: one character
    EXPECT_EQ(platform::Cp932ToUtf8("a\x95"), "a" + replacement); // lead byte cut off at the end
    EXPECT_EQ(platform::Cp932ToUtf8("\x95"
                                    "\x0A"),
              replacement + "\n"); // no valid trail: only the lead is lost
}

TEST(PlatformEncoding, ReplacesUnconvertibleUtf8) {
    EXPECT_EQ(platform::Utf8ToCp932("a\xF0\x9F\x98\x80"
                                    "b"),
              "a?b");                                  // emoji
    EXPECT_EQ(platform::Utf8ToCp932("\xC3\xA9"), "?"); // é has no CP932 form
    EXPECT_EQ(platform::Utf8ToCp932("a\xFF"
                                    "b"),
              "a?b");                                    // not UTF-8
    EXPECT_EQ(platform::Utf8ToCp932("a\xE8\xA1"), "a?"); // cut off at the end
}

TEST(PlatformEncoding, SystemTextIsConvertedOnceAndKept) {
    static const char kText[] = "\xE8\xA1\xA8\xE7\xA4\xBA"; // 表示
    const char* first = platform::SystemText(kText);
    EXPECT_STREQ(first, platform::Utf8ToCp932(kText).c_str());
    EXPECT_EQ(platform::SystemText(kText), first);
}

} // namespace
