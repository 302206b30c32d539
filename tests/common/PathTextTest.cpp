// The path functions on CP932 strings, with the two-byte characters whose trail byte is 0x5C.
#include "PathText.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// ソ and 表: two-byte characters ending in the byte of a backslash.
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";

struct PathCase {
    const char* function;
    std::function<std::string(std::string)> apply;
    std::string input;
    std::string expected;
};

std::string Remove(std::string text) {
    RemoveTrailingBackslash(text);
    return text;
}
std::string Add(std::string text) {
    AddTrailingBackslash(text);
    return text;
}
std::function<std::string(std::string)> AppendTo(std::string name) {
    return [name](std::string base) {
        AppendPath(base, name);
        return base;
    };
}
std::string With(std::string text) {
    return WithTrailingBackslash(text);
}
std::string Without(std::string text) {
    return WithoutTrailingBackslash(text);
}
std::string FileName(std::string text) {
    return GetFileNamePart(text);
}
std::string Directory(std::string text) {
    return GetDirectoryPart(text);
}
std::string Parent(std::string text) {
    return GetParentFolder(text);
}
std::string Strip(std::string text) {
    return StripExtension(text);
}
std::string Extension(std::string text) {
    return GetExtensionLower(text);
}
std::string Lower(std::string text) {
    return ToLowerAscii(text);
}

TEST(CommonPathText, EveryFunctionScansWholeCharacters) {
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
        {"WithTrailingBackslash", With, "C:", "C:\\"},
        {"WithTrailingBackslash", With, "C:\\", "C:\\"},
        {"WithTrailingBackslash", With, kSo, kSo + "\\"},
        {"WithoutTrailingBackslash", Without, "C:\\", "C:"},
        {"WithoutTrailingBackslash", Without, "a\\b\\", "a\\b"},
        {"WithoutTrailingBackslash", Without, kSo, kSo},
        {"GetFileNamePart", FileName, "a\\b.txt", "b.txt"},
        {"GetFileNamePart", FileName, "b.txt", "b.txt"},
        {"GetFileNamePart", FileName, "a\\", ""},
        {"GetFileNamePart", FileName, "dir\\" + kSo + "x", kSo + "x"},
        {"GetDirectoryPart", Directory, "a\\b\\c.txt", "a\\b\\"},
        {"GetDirectoryPart", Directory, "c.txt", ""},
        {"GetDirectoryPart", Directory, kSo + "x", ""},
        {"GetParentFolder", Parent, "a\\b\\c", "a\\b"},
        {"GetParentFolder", Parent, "c.txt", ""},
        {"GetParentFolder", Parent, "C:\\a", "C:"},
        {"GetParentFolder", Parent, kSo + "\\" + kHyo, kSo},
        {"StripExtension", Strip, "dir.old\\name", "dir"},
        {"StripExtension", Strip, "a.b.c", "a.b"},
        {"StripExtension", Strip, "name", "name"},
        {"GetExtensionLower", Extension, "A.INC", "inc"},
        {"GetExtensionLower", Extension, "dir.X\\name", "x\\name"},
        {"GetExtensionLower", Extension, "name", ""},
        {"GetExtensionLower", Extension, "name.", ""},
        {"ToLowerAscii", Lower, "AbC-Z1", "abc-z1"},
        // ア (83 41) keeps its trail byte, which is an upper-case A on its own.
        {"ToLowerAscii", Lower,
         "\x83\x41"
         "B",
         "\x83\x41"
         "b"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(c.apply(c.input), c.expected) << c.function << " of " << c.input;
}

TEST(CommonPathText, DriveRoots) {
    for (const char* root : {"C:\\", "z:\\", "\\"})
        EXPECT_TRUE(IsDriveRoot(root)) << root;
    for (const char* other : {"C:", "1:\\", "C:\\a", "", "\\\\", "C;\\"})
        EXPECT_FALSE(IsDriveRoot(other)) << other;
}

} // namespace
