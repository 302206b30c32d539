// Save files that cannot be loaded: cut short, counts beyond the data, indices outside
// their lists, shapes that do not fit, another key or version, a broken wrapper. Each
// load fails with the system's message where it has one and leaves the program exactly
// as it was; and a save whose write fails keeps the old file whole.
#include "GlobalSaveFixture.h"
#include "GlobalSavePrograms.h"

#include "FileSizeLimit.h"
#include "LittleEndianBytes.h"

#include "Encoding.h"
#include "FilePath.h"
#include "FileContents.h"
#include "TypeCodes.h"

#include <gmock/gmock.h>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DamagedSaves : public GlobalSaveTest {
  protected:
    void SetUp() override {
        Start(kSmallProgram);
        Global("g_a") = 1;
        SetText(Global("g_s"), "今");
        Alloc(Global("g_arr"), {2});
        Slot(Global("g_arr"), 0) = 7;
        Slot(Global("g_arr"), 1) = 8;
        Slot(Global("g_p"), 0) = 3;
        SetText(Slot(Global("g_p"), 1), "l");
        before_ = Dump();
    }

    // A file that loads: every global of the small program with new values.
    static SaveFileBuilder GoodFile() {
        SaveFileBuilder file;
        file.strings = {"new", "label"};
        file.AddGlobal(VMT_INT, 42, "g_a");
        file.AddGlobal(VMT_STRING, 0, "g_s");
        file.AddGlobal(VMT_ARRAY_INT, 0, "g_arr");
        file.AddGlobal(VMT_STRUCT, 1, "g_p");
        file.arrays = {{1, {3}, {{1, 2, 3}}}};
        file.objects.push_back({13, "Inner", {0, 1}});
        file.members = {{VMT_INT, 9, "n"}, {VMT_STRING, 1, "label"}};
        return file;
    }

    std::string before_;
};

TEST_F(DamagedSaves, TheGoodFileLoads) {
    WriteWrapped("good.sav", GoodFile().Bytes());
    ASSERT_TRUE(Load("good.sav"));
    EXPECT_NE(Dump(), before_);
}

struct SDamage {
    const char* what;
    std::function<void(SaveFileBuilder&)> damage;
    const char* box; // the message shown, or null for none
};

const SDamage kDamages[] = {
    // The last global is the one that does not fit: the ones before it stay as they were.
    {"a string index beyond the table", [](SaveFileBuilder& f) { f.members[1].value = 5; }, nullptr},
    {"a saved string of -1", [](SaveFileBuilder& f) { f.globals[1].value = -1; }, nullptr},
    {"an array record beyond the records", [](SaveFileBuilder& f) { f.globals[2].value = 3; },
     "Quennic\tWriteArray error"},
    {"a structure record beyond the records", [](SaveFileBuilder& f) { f.globals[3].value = 7; }, nullptr},
    {"a member entry beyond the entries", [](SaveFileBuilder& f) { f.objects[1].entries = {0, 9}; }, nullptr},
    {"a root entry beyond the entries", [](SaveFileBuilder& f) { f.objects[0].entries.push_back(99); }, nullptr},
    {"a root record of another kind", [](SaveFileBuilder& f) { f.objects[0].kind = 13; }, nullptr},
    {"a root record with a name", [](SaveFileBuilder& f) { f.objects[0].name = "x"; }, nullptr},
    {"no object records", [](SaveFileBuilder& f) { f.overrides.push_back({5, 0}); }, nullptr},
    {"one structure record for two structures", [](SaveFileBuilder& f) { f.AddGlobal(VMT_STRUCT, 1, "g_q"); },
     nullptr},
    {"an array of rank 5", [](SaveFileBuilder& f) { f.arrays[0] = {5, {1, 1, 1, 1, 1}, {{1}}}; }, nullptr},
    {"far more rows than the file holds leaves", [](SaveFileBuilder& f) { f.arrays[0] = {2, {1, 0x7FFFFFFF}, {{1}}}; },
     nullptr},
    {"far more empty rows than the file has bytes",
     [](SaveFileBuilder& f) { f.arrays[0] = {3, {0, 0, 0x7FFFFFFF}, {}}; }, nullptr},
    {"fewer leaves than the sizes ask", [](SaveFileBuilder& f) { f.arrays[0] = {2, {1, 3}, {{1}, {2}}}; }, nullptr},
    {"upper counts that do not fit the rank",
     [](SaveFileBuilder& f) {
         f.tail = std::string("UPC\0", 4) + LittleEndian32Bytes(1) + LittleEndian32Bytes(0) + LittleEndian32Bytes(1) +
                  LittleEndian32Bytes(5);
     },
     nullptr},
    {"upper counts of a record that is not there",
     [](SaveFileBuilder& f) {
         f.tail = std::string("UPC\0", 4) + LittleEndian32Bytes(1) + LittleEndian32Bytes(4) + LittleEndian32Bytes(0);
     },
     nullptr},
    {"another magic word", [](SaveFileBuilder& f) { f.overrides.push_back({0, 999}); }, nullptr},
    {"a string count beyond the data", [](SaveFileBuilder& f) { f.overrides.push_back({9, 100000}); }, nullptr},
    {"a negative member count", [](SaveFileBuilder& f) { f.overrides.push_back({13, -1}); }, nullptr},
    {"an unknown version", [](SaveFileBuilder& f) { f.version = 6; },
     "Quennic\tこのセーブデータのバージョン【 6 】は未対応です"},
    {"another key", [](SaveFileBuilder& f) { f.key = "OTHER"; }, "*key"},
};

TEST_F(DamagedSaves, EachDamageFailsTheLoadAndChangesNothing) {
    for (const SDamage& damage : kDamages) {
        SCOPED_TRACE(damage.what);
        SaveFileBuilder file = GoodFile();
        damage.damage(file);
        const size_t boxesBefore = Boxes().size();
        WriteWrapped("bad.sav", file.Bytes());
        EXPECT_FALSE(Load("bad.sav"));
        EXPECT_EQ(Dump(), before_);
        const std::vector<std::string> boxes = Boxes();
        std::vector<std::string> shown(boxes.begin() + static_cast<ptrdiff_t>(boxesBefore), boxes.end());
        if (!damage.box) {
            EXPECT_THAT(shown, IsEmpty());
        } else if (std::string(damage.box) == "*key") {
            EXPECT_THAT(shown, ElementsAre("Quennic\tセーブファイル【 " + platform::ToSystemPath(PathOf("bad.sav")) +
                                           " 】の読み込みに失敗しました\\nキーが違います"));
        } else {
            EXPECT_THAT(shown, ElementsAre(damage.box));
        }
    }
}

// Every count of a cut file claims more than the bytes that follow it.
TEST_F(DamagedSaves, EveryCutOfAGoodFileFailsAndChangesNothing) {
    const std::string bytes = GoodFile().Bytes();
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(LoadBytes(bytes.substr(0, length)));
        EXPECT_EQ(Dump(), before_);
    }
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(DamagedSaves, ABrokenWrapperFailsWithoutAMessage) {
    WriteWrapped("good.sav", GoodFile().Bytes());
    const std::string wrapped = ReadFileBytes(PathOf("good.sav"));
    const std::string damaged[] = {
        "GX" + wrapped.substr(2),                             // another magic
        wrapped.substr(0, 2) + "\x07\x07" + wrapped.substr(4), // other version bytes
        wrapped.substr(0, wrapped.size() - 3),                 // the packed stream cut
        wrapped.substr(0, 4) + LittleEndian32Bytes(0x7FFFFFFF) + wrapped.substr(8), // a raw size it cannot hold
        "",
    };
    for (const std::string& bytes : damaged) {
        WriteFileBytes(PathOf("bad.sav"), bytes);
        EXPECT_FALSE(Load("bad.sav"));
        EXPECT_EQ(Dump(), before_);
    }
    EXPECT_FALSE(Load("missing.sav"));
    EXPECT_THAT(Boxes(), IsEmpty());
}

// Saved in a child process whose files may not grow beyond a few bytes, as on a full disk.
TEST_F(DamagedSaves, ASaveWhoseWriteFailsKeepsTheOldFileWhole) {
    ASSERT_TRUE(Save("kept.sav"));
    const std::string old = ReadFileBytes(PathOf("kept.sav"));
    Global("g_a") = 99;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        FileSizeLimit limit(16);
        int32_t count = -1;
        _exit(!Save("kept.sav", "KEY", nullptr, &count) && count == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success or a count";
    EXPECT_EQ(ReadFileBytes(PathOf("kept.sav")), old);
    ASSERT_TRUE(Load("kept.sav"));
    EXPECT_EQ(Global("g_a"), 1);
}

} // namespace
