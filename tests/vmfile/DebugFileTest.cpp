// LoadDebugFile: absent, valid and malformed debug files.
#include "DebugFile.h"

#include "DebugFileBytes.h"
#include "FileContents.h"
#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A test writes path_ only when it needs a file there. log_ collects the message boxes, so an
// empty log means that the load was silent.
class VmFileDebugFile : public testing::Test {
protected:
    TemporaryFolder folder_{"vmfile"};
    MessageBoxLog log_;
    // The key and the loaded flag start out set, so a loader that left the struct alone would fail
    // the checks for 0 and false.
    SDebugFile debugFile_{7, true};
    std::string path_ = folder_.Path("debug.qzd");
};

// The return value reports failure, and loaded tells whether a file was there. An absent file
// therefore gives true with loaded false, and the old key is reset to 0.
TEST_F(VmFileDebugFile, AbsentFileIsNoFailure) {
    EXPECT_TRUE(LoadDebugFile(debugFile_, path_.c_str()));
    EXPECT_EQ(debugFile_.key, 0u);
    EXPECT_FALSE(debugFile_.loaded);
    EXPECT_THAT(log_.Lines(), IsEmpty());
}

TEST_F(VmFileDebugFile, BothVersionsGiveTheKey) {
    for (uint32_t version : {1u, 2u}) {
        // The key differs in each pass, 0xCAFE0001 and then 0xCAFE0002, so a key left over from
        // the first pass can't satisfy the second.
        std::vector<uint8_t> bytes = DebugFileBytes("QDBG", version, "KEYC", 0xCAFE0000u + version);
        bytes.push_back(0xEE); // bytes after the sixteenth are not read
        WriteFileBytes(path_, bytes);
        EXPECT_TRUE(LoadDebugFile(debugFile_, path_.c_str()));
        EXPECT_EQ(debugFile_.key, 0xCAFE0000u + version);
        EXPECT_TRUE(debugFile_.loaded);
    }
    EXPECT_THAT(log_.Lines(), IsEmpty());
}

struct SBadDebugFile {
    const char* what;
    std::vector<uint8_t> bytes;
};
void PrintTo(const SBadDebugFile& value, std::ostream* out) { *out << value.what; }


class BadDebugFile : public VmFileDebugFile, public testing::WithParamInterface<SBadDebugFile> {};

TEST_P(BadDebugFile, IsRefusedWithItsMessage) {
    WriteFileBytes(path_, GetParam().bytes);
    EXPECT_FALSE(LoadDebugFile(debugFile_, path_.c_str()));
    EXPECT_FALSE(debugFile_.loaded);
    EXPECT_THAT(log_.Lines(), ElementsAre("Quennic\tデバッグファイルの解析に失敗しました"));
}

// Each of the first five rows spoils one thing in a valid file of sixteen bytes. The empty file
// exists, so unlike an absent one it is a failure.
const SBadDebugFile kBadFiles[] = {
    {"VersionThree", DebugFileBytes("QDBG", 3, "KEYC", 1)},
    {"VersionZero", DebugFileBytes("QDBG", 0, "KEYC", 1)},
    {"OtherLettersAtEight", DebugFileBytes("QDBG", 2, "KEYX", 1)},
    {"OtherMagic", DebugFileBytes("QDBX", 2, "KEYC", 1)},
    {"FifteenBytes", [] {
         std::vector<uint8_t> bytes = DebugFileBytes("QDBG", 2, "KEYC", 1);
         bytes.pop_back();
         return bytes;
     }()},
    {"Empty", {}},
};

INSTANTIATE_TEST_SUITE_P(VmFile, BadDebugFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
