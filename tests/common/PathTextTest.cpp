// The path functions on CP932 strings, with the two-byte characters whose trail byte is 0x5C.
#include "PathText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ソ and 表: two-byte characters ending in the byte of a backslash.
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";

// One row of the table: apply runs on input and has to give expected. The function name serves
// only the failure message.
struct PathCase {
    const char* function;
    std::function<std::string(std::string)> apply;
    std::string input;
    std::string expected;
};

// RemoveTrailingBackslash edits its argument, while a row needs a function that returns its
// result. Taking the text by value provides the copy to edit.
std::string Remove(std::string text) {
    RemoveTrailingBackslash(text);
    return text;
}
std::string Add(std::string text) {
    AddTrailingBackslash(text);
    return text;
}
// The name is captured by copy because the returned function is called after this parameter is
// gone.
std::function<std::string(std::string)> AppendTo(std::string name) {
    return [name](std::string base) {
        AppendPath(base, name);
        return base;
    };
}

// Seeing 0x5C at the end doesn't tell whether it is a separator; that takes the bytes before it. A
// plain byte search would cut the last character of "dir\" + kSo in half, and it would add no
// backslash to kSo, taking it for already ended.
TEST(CommonPathText, EveryFunctionScansWholeCharacters) {
    // Similar functions differ at the edges, and callers may rely on it. RemoveTrailingBackslash
    // keeps the root "C:\" whole, while WithoutTrailingBackslash cuts it to "C:". StripExtension
    // and GetExtensionLower go by the last dot of the whole text, even one in a folder name:
    // "dir.old\name" becomes "dir", and "dir.X\name" has the extension "x\name".
    const PathCase cases[] = {
        {"RemoveTrailingBackslash", Remove, "C:\\", "C:\\"},
        {"RemoveTrailingBackslash", Remove, "C:\\a\\", "C:\\a"},
        {"RemoveTrailingBackslash", Remove, "\\", "\\"},
        {"RemoveTrailingBackslash", Remove, "a", "a"},
        {"RemoveTrailingBackslash", Remove, "", ""},
        {"RemoveTrailingBackslash", Remove, "dir\\" + kSo, "dir\\" + kSo},
        {"RemoveTrailingBackslash", Remove, kSo + "\\", kSo},
        {"AddTrailingBackslash", Add, "", "\\"},
        {"AddTrailingBackslash", Add, "a", "a\\"},
        {"AddTrailingBackslash", Add, "a\\", "a\\"},
        {"AddTrailingBackslash", Add, kSo, kSo + "\\"},
        {"AddTrailingBackslash", Add, "a" + kHyo, "a" + kHyo + "\\"},
        {"AppendPath", AppendTo("b"), "a", "a\\b"},
        {"AppendPath", AppendTo("b"), "a\\", "a\\b"},
        {"AppendPath", AppendTo("b"), kSo, kSo + "\\b"},
        {"AppendPath", AppendTo(""), "a", "a\\"},
        {"WithTrailingBackslash", WithTrailingBackslash, "C:", "C:\\"},
        {"WithTrailingBackslash", WithTrailingBackslash, "C:\\", "C:\\"},
        {"WithTrailingBackslash", WithTrailingBackslash, kSo, kSo + "\\"},
        {"WithoutTrailingBackslash", WithoutTrailingBackslash, "C:\\", "C:"},
        {"WithoutTrailingBackslash", WithoutTrailingBackslash, "a\\b\\", "a\\b"},
        {"WithoutTrailingBackslash", WithoutTrailingBackslash, kSo, kSo},
        {"GetFileNamePart", GetFileNamePart, "a\\b.txt", "b.txt"},
        {"GetFileNamePart", GetFileNamePart, "b.txt", "b.txt"},
        {"GetFileNamePart", GetFileNamePart, "a\\", ""},
        {"GetFileNamePart", GetFileNamePart, "dir\\" + kSo + "x", kSo + "x"},
        {"GetDirectoryPart", GetDirectoryPart, "a\\b\\c.txt", "a\\b\\"},
        {"GetDirectoryPart", GetDirectoryPart, "c.txt", ""},
        {"GetDirectoryPart", GetDirectoryPart, kSo + "x", ""},
        {"GetParentFolder", GetParentFolder, "a\\b\\c", "a\\b"},
        {"GetParentFolder", GetParentFolder, "c.txt", ""},
        {"GetParentFolder", GetParentFolder, "C:\\a", "C:"},
        {"GetParentFolder", GetParentFolder, kSo + "\\" + kHyo, kSo},
        {"StripExtension", StripExtension, "dir.old\\name", "dir"},
        {"StripExtension", StripExtension, "a.b.c", "a.b"},
        {"StripExtension", StripExtension, "name", "name"},
        {"GetExtensionLower", GetExtensionLower, "A.INC", "inc"},
        {"GetExtensionLower", GetExtensionLower, "dir.X\\name", "x\\name"},
        {"GetExtensionLower", GetExtensionLower, "name", ""},
        {"GetExtensionLower", GetExtensionLower, "name.", ""},
        {"ToLowerAscii", ToLowerAscii, "AbC-Z1", "abc-z1"},
        // ア (83 41) keeps its trail byte, which is an upper-case A on its own.
        {"ToLowerAscii", ToLowerAscii,
         "\x83\x41"
         "B",
         "\x83\x41"
         "b"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.function << " of " << c.input;
}

TEST(CommonPathText, DriveRoots) {
    // A letter of either case with colon and backslash is a root, and so is a single backslash.
    for (const char* root : {"C:\\", "z:\\", "\\"})
        EXPECT_TRUE(IsDriveRoot(root)) << root;
    // Each text misses by one point: no backslash, a digit as the drive, something after the root,
    // nothing at all, a second backslash, a semicolon for the colon.
    for (const char* other : {"C:", "1:\\", "C:\\a", "", "\\\\", "C;\\"})
        EXPECT_FALSE(IsDriveRoot(other)) << other;
}

} // namespace

namespace {

TEST(CommonPathText, NamesFromGameDataAreJoinedOnlyWhenTheyStayInside) {
    // The rows follow the depth below the base, component by component, with both slashes as
    // separators. "sub\..\save.dat" goes to 1, back to 0 and down again, so it stays inside;
    // "sub\..\..\save.dat" reaches -1 and is refused. A single dot changes nothing, and three dots
    // are an ordinary name. A leading separator or a drive letter is refused, even in
    // "c:save.dat".
    const struct {
        std::string name;
        bool inside;
    } cases[] = {
        {"save.dat", true},
        {"sub\\save.dat", true},
        {"sub/deeper\\save.dat", true},
        {"sub\\..\\save.dat", true},
        {".\\save.dat", true},
        {"...", true},
        {"", true},
        // The trail byte of ソ is no separator: "ソ..\x" is one component and a name.
        {kSo + "..\\x", true},
        {"..", false},
        {"..\\save.dat", false},
        {"../save.dat", false},
        {"sub\\..\\..\\save.dat", false},
        {"sub\\..\\.\\..\\x", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:\\save.dat", false},
        {"c:save.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, because a successful join changes it.
        std::string base = "C:\\user\\SaveData";
        EXPECT_EQ(AppendPathInside(base, c.name), c.inside);
        // An accepted name is appended as it stands, so "sub\..\save.dat" keeps its dots and the
        // empty name adds just the backslash. A refused one leaves the base untouched.
        EXPECT_EQ(base, c.inside ? "C:\\user\\SaveData\\" + c.name : "C:\\user\\SaveData");
    }
}

} // namespace
