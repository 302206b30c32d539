// The archive loader: members by number and by name, compression, the rebuilt flag, and
// refusal of archives whose header, index or data are not sound.
#include "ArchiveWriter.h"
#include "FileContents.h"
#include "IVRCArchive.h"
#include "OutsideInterface.h"
#include "SlotCall.h"
#include "TemporaryFolder.h"
#include "platform/Encoding.h"
#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests build small archives in memory, write them to a temporary folder and read them back
// through the object from Ambrel.so. Some calls go by slot number and some through the interface,
// so the slot order is checked along with the behaviour. Unsound archives are made by patching or
// cutting the bytes of a good one, so the offsets used here must follow the layout BuildArchive
// writes. Two stages of refusal are kept apart: a bad header or index makes Open fail, while bad
// member data makes only that member's load fail.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A member that compresses well and one that does not, by number and by name.
std::vector<vrcpack::Member> SampleMembers() {
    // The fixed formula gives the same 300 bytes on every run, so a failure can be repeated.
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + (i >> 3) * 17);
    // The order matters: the header and index tests patch entry 0 as CG00012.png, entry 1 as the
    // bitmap and entry 3 as empty.bin. Number 0 marks a member that is reached by name alone.
    return {{12, "CG00012.png", Bytes(std::string(5000, 'x') + "end")},
            {7, "sub\\CG00007.bmp", noise},
            {0, platform::Utf8ToCp932("画面\\タイトル.swf"), Bytes("flash member")},
            {3, "empty.bin", {}}};
}

// Null and an empty buffer both give an empty string, so a test that must tell them apart checks
// the pointer first.
std::string ToText(IMemory* memory) {
    std::string text;
    if (memory && memory->GetSize() > 0)
        text.assign(reinterpret_cast<const char*>(memory->GetBuffer()), size_t(memory->GetSize()));
    return text;
}

class OutsideAmbrel : public ::testing::Test {
  protected:
    // Writes an archive file and answers its system path.
    std::string WriteArchive(const std::vector<uint8_t>& bytes, const char* name = "test.vrc") {
        // Calls with the same name overwrite one file, so a test that needs two archives side by
        // side passes names of its own.
        WriteFileBytes(folder_.Path(name), bytes);
        return platform::ToSystemPath(folder_.Path(name));
    }
    std::vector<uint8_t> Build(const std::vector<vrcpack::Member>& members, vrcpack::Options options = {}) {
        std::vector<uint8_t> archive;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(vrcpack::BuildArchive(members, options, archive, error)) << error;
        return archive;
    }
    // Takes over the caller's reference: the text is copied out before the release, and the
    // pointer must not be used afterwards.
    std::string Loaded(IMemory* memory) {
        std::string text = ToText(memory);
        if (memory) memory->Release();
        return text;
    }

    TemporaryFolder folder_{"orbisk-ambrel"};
    // Declared after folder_, so it is destroyed before the folder is. Each test gets a new
    // fixture and so starts with a new reader.
    COutsideObject<IVRCArchive> archive_{"Ambrel.so", IID_IVRCArchive};
};

TEST_F(OutsideAmbrel, MembersLoadByNumberAndByNameStoredOrCompressed) {
    const auto members = SampleMembers();
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "zlib" : "stored");
        const std::string path = WriteArchive(Build(members, {true, compress}));
        void* a = archive_.get();
        // Slots 2 to 6 are Open, IsRebuilt, Load, LoadByName and Exists.
        ASSERT_TRUE(CallSlot<bool>(a, 2, path.c_str()));
        EXPECT_TRUE(CallSlot<bool>(a, 3));
        for (const auto& member : members) {
            SCOPED_TRACE(member.name);
            const std::string expected(member.bytes.begin(), member.bytes.end());
            if (member.number != 0) {
                EXPECT_TRUE(CallSlot<bool>(a, 6, member.number));
                IMemory* byNumber = CallSlot<IMemory*>(a, 4, member.number);
                ASSERT_NE(byNumber, nullptr);
                EXPECT_EQ(Loaded(byNumber), expected);
            }
            IMemory* byName = CallSlot<IMemory*>(a, 5, member.name.c_str());
            // Needed for empty.bin: an empty member answers a buffer of size 0, not null, and the
            // text comparison alone would not notice the difference.
            ASSERT_NE(byName, nullptr);
            EXPECT_EQ(byName->GetSize(), int32_t(member.bytes.size()));
            EXPECT_EQ(Loaded(byName), expected);
        }
    }
    // Letters of names match in either case; the second byte of a two-byte character does not fold.
    EXPECT_EQ(Loaded(archive_->LoadByName("cg00012.PNG")).size(), 5003u);
    EXPECT_EQ(Loaded(archive_->LoadByName("SUB\\cg00007.bmp")).size(), 300u);
    // The whole name has to match; leaving off the extension finds nothing.
    EXPECT_EQ(archive_->LoadByName("CG00012"), nullptr);
    EXPECT_EQ(archive_->LoadByName(nullptr), nullptr);
    // 0 is absent although a member carries it, and -12 must not be taken for 12.
    for (int absent : {0, 1, 13, -12}) {
        EXPECT_FALSE(archive_->Exists(absent));
        EXPECT_EQ(archive_->Load(absent), nullptr);
    }
}

TEST_F(OutsideAmbrel, TheRebuiltFlagIsTheWritersAndAReopenForgetsTheOldArchive) {
    const std::string rebuilt = WriteArchive(Build(SampleMembers(), {true, true}), "a.vrc");
    const std::string draft =
        WriteArchive(Build({{5, "CG00005.png", Bytes("five")}}, {false, true}), "b.vrc");
    ASSERT_TRUE(archive_->Open(draft.c_str()));
    EXPECT_FALSE(archive_->IsRebuilt());
    EXPECT_EQ(Loaded(archive_->Load(5)), "five");
    ASSERT_TRUE(archive_->Open(rebuilt.c_str()));
    EXPECT_TRUE(archive_->IsRebuilt());
    // Number 5 was in the draft only, so finding it here would mean the old index survived the
    // second Open.
    EXPECT_FALSE(archive_->Exists(5));
    // A failed Open leaves nothing open.
    EXPECT_FALSE(archive_->Open(platform::ToSystemPath(folder_.Path("missing.vrc")).c_str()));
    // The archive open before had the flag set, so false shows that the failed Open cleared it.
    EXPECT_FALSE(archive_->IsRebuilt());
    EXPECT_FALSE(archive_->Exists(12));
    EXPECT_FALSE(archive_->Open(platform::ToSystemPath(folder_.Path()).c_str())); // a folder
    EXPECT_FALSE(archive_->Open(nullptr));
}

// Little-endian 32-bit field of the archive bytes.
void Patch(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

// The header takes 32 bytes and each index entry 32 more, so entry n starts at 32 + 32 * n. The
// names block follows the last entry, at 160 for the four sample members.
constexpr size_t kEntry0 = 32, kEntrySize = 32;

TEST_F(OutsideAmbrel, ArchivesWithABadHeaderOrIndexDoNotOpen) {
    const std::vector<uint8_t> good = Build(SampleMembers());
    const size_t namesStart = kEntry0 + 4 * kEntrySize;
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each case changes one field of a sound archive. Within an entry the number is at 0, name
    // offset at 4, name length at 8, method at 12, data offset at 16 with its high half at 20,
    // stored size at 24 and full size at 28.
    const Case cases[] = {
        {"magic", 0, 0x41435257},
        {"version", 4, 2},
        {"unknown flag", 8, 3},
        {"more entries than the file holds", 12, 5000},
        {"entry count beyond the bound", 12, 0x7FFFFFFF},
        {"names block beyond the file", 16, 0x00FFFFFF},
        {"negative number", kEntry0, 0xFFFFFFFF},
        {"number given twice", kEntry0 + kEntrySize, 12},
        {"empty name", kEntry0 + 8, 0},
        {"name past the names block", kEntry0 + 4, 1000},
        {"unknown method", kEntry0 + 12, 2},
        {"data past the end", kEntry0 + 16, 0xFFFFFF00},
        {"data offset above 4 GiB", kEntry0 + 20, 1},
        {"stored size past the end", kEntry0 + 24, 0x7FFFFFF0},
        {"stored member longer than itself", kEntry0 + kEntrySize * 3 + 28, 5}, // empty.bin
        {"member beyond the size bound", kEntry0 + 28, 0x10000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy each time, so that damage from one case cannot hide the next.
        std::vector<uint8_t> bad = good;
        Patch(bad, c.offset, c.value);
        EXPECT_FALSE(archive_->Open(WriteArchive(bad).c_str()));
        EXPECT_FALSE(archive_->Exists(12));
    }
    // Two names that differ only in letter case.
    std::vector<uint8_t> twice = good;
    // The first name is 11 bytes long, so the second starts at 11. Its first 11 bytes are
    // overwritten and its length is cut from 15 to 11; the later names keep their offsets.
    std::memcpy(twice.data() + namesStart + 11, "cg00012.png", 11); // the second name
    Patch(twice, kEntry0 + kEntrySize + 8, 11);
    EXPECT_FALSE(archive_->Open(WriteArchive(twice).c_str()));
    // Every truncation of the header, index or names.
    for (size_t size = 0; size < namesStart + 20; ++size) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + size);
        EXPECT_FALSE(archive_->Open(WriteArchive(cut).c_str())) << size << " bytes";
    }
}

TEST_F(OutsideAmbrel, MembersWhoseStoredBytesAreBadFailAloneAndTheRestStillLoad) {
    std::vector<uint8_t> archive = Build(SampleMembers());
    IMemory* first = nullptr;
    {
        ASSERT_TRUE(archive_->Open(WriteArchive(archive).c_str()));
        // Held across every reopen below and released only by the last line of the test.
        first = archive_->Load(12);
        ASSERT_NE(first, nullptr);
    }
    // The compressed member's stream is damaged in the middle, then cut short.
    const uint32_t offset = archive[kEntry0 + 16] | archive[kEntry0 + 17] << 8 | archive[kEntry0 + 18] << 16;
    const uint32_t stored = archive[kEntry0 + 24] | archive[kEntry0 + 25] << 8;
    ASSERT_EQ(archive[kEntry0 + 12], 1); // zlib
    std::vector<uint8_t> damaged = archive;
    // Inflate might still accept a flipped byte in the middle. A zlib stream ends with its
    // Adler-32, so changing the last byte makes sure the check fails.
    damaged[offset + stored / 2] ^= 0x55;
    damaged[offset + stored - 1] ^= 0x55; // the Adler-32 no longer matches
    ASSERT_TRUE(archive_->Open(WriteArchive(damaged).c_str()));
    EXPECT_TRUE(archive_->Exists(12));
    EXPECT_EQ(archive_->Load(12), nullptr);
    EXPECT_EQ(Loaded(archive_->Load(7)).size(), 300u);

    // A stream that ends early, or has bytes after its end, is refused too.
    for (int32_t delta : {-1, +1}) {
        std::vector<uint8_t> resized = archive;
        // The stream still inflates to 5003 bytes while the index claims 5002 or 5004, so the
        // mismatch shows only when the member is loaded.
        Patch(resized, kEntry0 + 28, 5003 + delta);
        ASSERT_TRUE(archive_->Open(WriteArchive(resized).c_str()));
        EXPECT_EQ(archive_->Load(12), nullptr) << delta;
    }
    std::vector<uint8_t> trailing = archive;
    // The stored range now takes in one byte after the stream's end. Open accepts it, as the range
    // still fits the file.
    Patch(trailing, kEntry0 + 24, stored + 1);
    ASSERT_TRUE(archive_->Open(WriteArchive(trailing).c_str()));
    EXPECT_EQ(archive_->Load(12), nullptr);

    // A buffer handed out earlier outlives the archive it came from.
    EXPECT_EQ(Loaded(first).size(), 5003u);
}

// The writer applies the reader's rules on names and numbers, and must also give a reason in the
// error text for each refusal.
TEST(OutsideVrcpackBuild, RefusesMembersTheReaderWouldRefuse) {
    struct Case {
        const char* what;
        std::vector<vrcpack::Member> members;
    };
    const Case cases[] = {
        {"number twice", {{1, "a", {}}, {1, "b", {}}}},
        {"name twice in other case", {{1, "Same.png", {}}, {2, "same.PNG", {}}}},
        {"empty name", {{1, "", {}}}},
        {"negative number", {{-4, "a", {}}}},
        {"name with NUL", {{1, std::string("a\0b", 3), {}}}},
        {"name too long", {{1, std::string(2000, 'n'), {}}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> archive;
        std::string error;
        EXPECT_FALSE(vrcpack::BuildArchive(c.members, {}, archive, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
