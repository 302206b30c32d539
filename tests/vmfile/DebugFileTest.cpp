// LoadDebugFile: absent, valid and malformed debug files.
#include "DebugFile.h"
#include "VmFileTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<uint8_t> DebugBytes(const char* magic, uint32_t version, const char* keyTag, uint32_t key) {
    std::vector<uint8_t> bytes(magic, magic + 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(version >> (8 * i)));
    bytes.insert(bytes.end(), keyTag, keyTag + 4);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(key >> (8 * i)));
    return bytes;
}

class VmFileDebugFile : public testing::Test {
protected:
    TempFolder folder_;
    MessageLog log_;
    SDebugFile debugFile_{7, true};
    std::string path_ = folder_.File("debug.qzd");
};

TEST_F(VmFileDebugFile, AbsentFileIsNoFailure) {
    EXPECT_TRUE(LoadDebugFile(debugFile_, path_.c_str()));
    EXPECT_EQ(debugFile_.key, 0u);
    EXPECT_FALSE(debugFile_.loaded);
    EXPECT_THAT(log_.Lines(), IsEmpty());
}

TEST_F(VmFileDebugFile, BothVersionsGiveTheKey) {
    for (uint32_t version : {1u, 2u}) {
        std::vector<uint8_t> bytes = DebugBytes("QDBG", version, "KEYC", 0xCAFE0000u + version);
        bytes.push_back(0xEE); // bytes after the sixteenth are not read
        WriteBytes(path_, bytes);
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
    WriteBytes(path_, GetParam().bytes);
    EXPECT_FALSE(LoadDebugFile(debugFile_, path_.c_str()));
    EXPECT_FALSE(debugFile_.loaded);
    EXPECT_THAT(log_.Lines(), ElementsAre("Quennic\tデバッグファイルの解析に失敗しました"));
}

const SBadDebugFile kBadFiles[] = {
    {"VersionThree", DebugBytes("QDBG", 3, "KEYC", 1)},
    {"VersionZero", DebugBytes("QDBG", 0, "KEYC", 1)},
    {"OtherLettersAtEight", DebugBytes("QDBG", 2, "KEYX", 1)},
    {"OtherMagic", DebugBytes("QDBX", 2, "KEYC", 1)},
    {"FifteenBytes", [] {
         std::vector<uint8_t> bytes = DebugBytes("QDBG", 2, "KEYC", 1);
         bytes.pop_back();
         return bytes;
     }()},
    {"Empty", {}},
};

INSTANTIATE_TEST_SUITE_P(VmFile, BadDebugFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
