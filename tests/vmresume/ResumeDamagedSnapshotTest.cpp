// Snapshots that do not fit the data, the stacks or the running code: each fails the load with
// the system's box where it has one, and leaves the running program exactly as it was.
#include "SnapshotBuilder.h"
#include "VmTestSupport.h"

#include "FileContents.h"
#include "MessageBoxLog.h"

#include "ByteWriter.h"
#include "TypeCodes.h"
#include "saves/ResumeSave.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// main is function 0 at code offset 0: the model's positions are offsets in main.
const char* const kProgram = R"(
.main main
.global int g = 3
.global string t = "text"
.global function f
.function int main
  .local int l0
  PUSH 0
  CALLSYS system.Exit
.end
.function void a
  RETURN
.end
)";

// Pages after the model's: a two-dimensional string array, its upper dimension 3 holding
// the last dimension 4, whose one element is the string page 5; entry 6 is empty.
void AddStringArray(SSnapshotModel& model) {
    // Makes an array page with a single slot: level is its dimension level, counted down to 0 for
    // the last dimension, and held is the number of the page in that slot.
    auto array = [](int32_t level, int32_t rank, int32_t held) {
        return SModelPage{.kind = 3,
                          .fields = Int32(level) + Int32(VMT_ARRAY_STRING) + CString("") + Int32(rank) + Int32(1),
                          .types = {},
                          .typed = false,
                          .data = Int32(held)};
    };
    // The model starts with three pages, the globals as 0, the string as 1 and main's locals as 2,
    // so the ones added here become 3 to 6. The damaged cases rely on these numbers.
    model.pages.push_back(array(1, 2, 4));
    model.pages.push_back(array(0, 1, 5));
    model.pages.push_back(SModelPage{.kind = 2, .fields = Int32(0), .types = {}, .typed = false, .data = CString("x")});
    model.pages.push_back(SModelPage{});
}

class ResumeDamagedSnapshot : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Load(kProgram));
        // Starting puts the machine at the first instruction of main, the moment that the model
        // describes as well.
        ASSERT_TRUE(fixture_.vm->StartProgram());
        // The reference for "nothing changed": tests compare later snapshots with these bytes.
        state_ = Snapshot();
    }

    CSaveStore& Store() { return fixture_.vm->SaveStore(); }

    // The machine's whole state, as its own snapshot.
    std::string Snapshot() {
        // Saves into the store's memory instead of a file and reads the bytes back. Comparing two
        // such snapshots compares what a save would keep of the machine.
        EXPECT_TRUE(WriteResume("", "<memory>state", *fixture_.vm, "key", Store()));
        CByteReader reader;
        EXPECT_TRUE(Store().Read("<memory>state", "", reader, false));
        return std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size());
    }

    // Takes the path a real load takes, through the store and ReadResume. The key here is the one
    // Snapshot saves with; a model with another key is refused.
    bool Load(const std::string& bytes) {
        CByteWriter writer;
        writer.AppendBytes(static_cast<int32_t>(bytes.size()), bytes.data());
        Store().Write("<memory>loaded", "", writer, false);
        SResumeLoadInfo info;
        return ReadResume("<memory>loaded", *fixture_.vm, info, "", "key", Store());
    }

    SSnapshotModel Model() {
        // The checksum comes from the loaded code, so the model fits main as it was assembled for
        // this test.
        return SSnapshotModel::AtStartOfMain(fixture_.vm->Image().GetFunction(0)->checksum);
    }

    VmFixture fixture_;
    std::string state_;
};

TEST_F(ResumeDamagedSnapshot, TheModelOfTheRunningProgramLoads) {
    // The builder's model is what the machine holds at main's start, so loading it changes
    // nothing; a version 5 file of it keeps function values as they are, version 7 renames them.
    EXPECT_TRUE(Load(Model().Bytes()));
    EXPECT_EQ(Snapshot(), state_);
    for (int32_t version : {5, 7}) {
        SSnapshotModel model = Model();
        model.version = version;
        // The three globals in order: g is 3, t names the string page 1 and f holds function 2.
        model.pages[0].data = Int32(3) + Int32(1) + Int32(2);
        model.names = {"x", "y", "a"}; // saved function 2 is "a", function 1 now
        ASSERT_TRUE(Load(model.Bytes())) << version;
        int32_t value = -1;
        // Slot 2 of the global page is f. Version 5 leaves the saved 2; version 7 looks up name 2
        // of the table, "a", and finds it as function 1.
        fixture_.vm->Pages().GetSlot(0, 2, value);
        EXPECT_EQ(value, version == 5 ? 2 : 1) << version;
    }
}

TEST_F(ResumeDamagedSnapshot, OlderLayoutsOfTheModelLoad) {
    // Version 4 names owners by number, below it positions are plain offsets and the return
    // stack comes early, and version 0 has no counts: every page gets 1.
    for (int32_t version : {0, 1, 3, 4}) {
        SCOPED_TRACE(version);
        SSnapshotModel model = Model();
        model.version = version;
        model.pages[2].fields = Int32(0); // main, function 0
        model.pages[1].refCount = 2;      // read from version 1 on
        ASSERT_TRUE(Load(model.Bytes()));
        // A count of 2 in the model tells the two cases apart: version 0 has no place for it and
        // falls back to 1, the others must bring it back.
        EXPECT_EQ(fixture_.vm->Pages().GetPage(1)->refCount, version == 0 ? 1 : 2);
        // Puts back the count the running program had, as the snapshot would differ from the
        // reference by it otherwise.
        fixture_.vm->Pages().GetPage(1)->refCount = 1;
        EXPECT_EQ(Snapshot(), state_);
    }
}

TEST_F(ResumeDamagedSnapshot, ArraysAndReferencesOfTheirKindsLoad) {
    // The fitting forms of the damaged ones below: they fail for their kinds alone.
    SSnapshotModel model = Model();
    AddStringArray(model);
    // Slot 0 was the int g; as a reference to a string array, its value 3 now names page 3, the
    // upper dimension.
    model.pages[0].types[0] = VMT_REF_ARRAY_STRING;
    model.pages[0].data = Int32(3) + Int32(1) + Int32(0);
    ASSERT_TRUE(Load(model.Bytes()));
    CMemoryFrameManager& pages = fixture_.vm->Pages();
    int32_t value = -1;
    // Follows the chain the model laid out: page 3 holds 4, page 4 holds 5, and page 5 is the text
    // "x".
    EXPECT_TRUE(pages.GetSlot(3, 0, value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(pages.GetSlot(4, 0, value));
    EXPECT_EQ(value, 5);
    ASSERT_NE(pages.GetPage(5), nullptr);
    EXPECT_EQ(pages.GetPage(5)->GetText(), "x");
    EXPECT_EQ(pages.GetPage(6), nullptr);
}

TEST_F(ResumeDamagedSnapshot, TextsOfEveryShortLengthAreRestoredByteForByte) {
    // Short pages are copied in pieces that overlap: every length up to past the widest piece,
    // each byte different, and a page saved without bytes, which holds the empty text.
    const std::string letters = "abcdefghijklmnopq";
    SSnapshotModel model = Model();
    // This one becomes page 3, so the text of a given length is found at page 4 plus that length,
    // up to page 21.
    model.pages.push_back(SModelPage{.kind = 2, .fields = Int32(0), .types = {}, .typed = false, .data = ""});
    for (size_t length = 0; length <= letters.size(); ++length)
        model.pages.push_back(SModelPage{
            .kind = 2, .fields = Int32(0), .types = {}, .typed = false, .data = CString(letters.substr(0, length))});
    ASSERT_TRUE(Load(model.Bytes()));
    CMemoryFrameManager& pages = fixture_.vm->Pages();
    ASSERT_NE(pages.GetPage(3), nullptr);
    EXPECT_EQ(pages.GetPage(3)->GetText(), "");
    for (size_t length = 0; length <= letters.size(); ++length) {
        const CMemoryFrame* page = pages.GetPage(4 + static_cast<int32_t>(length));
        // Stops at a missing page, as the next line reads through the pointer.
        ASSERT_NE(page, nullptr) << length;
        EXPECT_EQ(page->GetText(), letters.substr(0, length)) << length;
    }
}

TEST_F(ResumeDamagedSnapshot, BrokenSnapshotsFailAndChangeNothing) {
    // The function changes a fresh, valid model, so a case can fail for its own damage alone.
    struct SCase {
        const char* what;
        std::function<void(SSnapshotModel&)> damage;
    };
    // The limits are tested one past their end: 16385 operands, 257 local pages and 257 returns.
    // Page numbers in the cases are those of the model: 0 the globals, 1 the string, 2 main's
    // locals.
    const SCase cases[] = {
        {"a comment count beyond the data", [](SSnapshotModel& m) { m.commentCount = 1000; }},
        {"operand count beyond the stack", [](SSnapshotModel& m) { m.operand.assign(16385, 0); }},
        {"operand count beyond the data", [](SSnapshotModel& m) { m.operandCount = 1000; }},
        {"local-page stack beyond 256 entries", [](SSnapshotModel& m) { m.localPages.assign(257, -1); }},
        {"return stack beyond 256 entries", [](SSnapshotModel& m) { m.returns.assign(257, -1); }},
        {"a call record without a return offset", [](SSnapshotModel& m) { m.returns.clear(); }},
        {"a return offset too many", [](SSnapshotModel& m) { m.returns.push_back(-1); }},
        {"a call kind too many", [](SSnapshotModel& m) { m.callKinds.push_back(1); }},
        {"a nested call, whose caller was native", [](SSnapshotModel& m) { m.callKinds[1] = 5; }},
        {"a method object too many", [](SSnapshotModel& m) { m.methodObjects.push_back(0); }},
        {"a local page repeated", [](SSnapshotModel& m) {
             // The three lists of the call records grow together, so their lengths still agree and
             // just the second use of page 2 is wrong.
             m.localPages.push_back(2);
             m.callKinds.push_back(1);
             m.returns.push_back(0);
         }},
        {"a local page out of range", [](SSnapshotModel& m) { m.localPages[1] = 9; }},
        {"a local page of another kind", [](SSnapshotModel& m) { m.localPages[1] = 1; }},
        {"a bottom with a local page", [](SSnapshotModel& m) { m.localPages[0] = 2; }},
        {"an IP inside an instruction", [](SSnapshotModel& m) { m.ipInside = 1; }},
        {"an IP in no function of the code", [](SSnapshotModel& m) { m.ipFunction = "gone"; }},
        {"a return offset inside an instruction", [](SSnapshotModel& m) {
             // The kind is changed along with the offset. main begins at code offset 0, so 3 lies
             // in main, but not at the start of an instruction.
             m.callKinds[1] = 1;
             m.returns = {3};
         }},
        {"the global page out of range", [](SSnapshotModel& m) { m.globalPage = 7; }},
        {"the global page of another kind", [](SSnapshotModel& m) { m.globalPage = 1; }},
        {"skipped pairs beyond the data", [](SSnapshotModel& m) { m.skippedPairs = 0x10000000; }},
        {"a page count beyond the data", [](SSnapshotModel& m) { m.pageCount = 0x7FFFFFFF; }},
        {"a page kind of 5", [](SSnapshotModel& m) { m.pages[1].kind = 5; }},
        {"a reference count of 0", [](SSnapshotModel& m) { m.pages[1].refCount = 0; }},
        {"more type codes than the page has slots", [](SSnapshotModel& m) { m.pages[0].types.push_back(10); }},
        {"a type count beyond the data", [](SSnapshotModel& m) { m.pages[0].claimedTypes = 0x40000000; }},
        {"a data size beyond the data", [](SSnapshotModel& m) { m.pages[2].claimedSize = 1000; }},
        {"slots that are no whole cells", [](SSnapshotModel& m) { m.pages[2].data += "x"; }},
        {"an unknown type code", [](SSnapshotModel& m) { m.pages[2].types = {28}; }},
        {"a string slot naming no page", [](SSnapshotModel& m) { m.pages[0].data = Int32(3) + Int32(77) + Int32(0); }},
        {"a string slot naming a local page", [](SSnapshotModel& m) { m.pages[0].data = Int32(3) + Int32(2) + Int32(0); }},
        {"a page the string slot names left empty", [](SSnapshotModel& m) { m.pages[1] = SModelPage{}; }},
        {"an upper array dimension naming a string page", [](SSnapshotModel& m) {
             // Page 5 exists, but it is a string where the upper dimension needs an array: a check
             // that the page is there would not be enough.
             AddStringArray(m);
             m.pages[3].data = Int32(5);
         }},
        {"a string element naming an array page", [](SSnapshotModel& m) {
             // The last dimension names page 3, the array above it, in place of a string.
             AddStringArray(m);
             m.pages[4].data = Int32(3);
         }},
        {"a reference naming an empty entry", [](SSnapshotModel& m) {
             // Entry 6 is the empty one that AddStringArray puts last, so the number is in range
             // and still names no page.
             AddStringArray(m);
             m.pages[0].types[0] = VMT_REF_ARRAY_STRING;
             m.pages[0].data = Int32(6) + Int32(1) + Int32(0);
         }},
        {"a local page of a function the code lacks", [](SSnapshotModel& m) { m.pages[2].fields = CString("gone"); }},
        {"a name table beyond the data", [](SSnapshotModel& m) { m.nameCount = 1000; }},
        {"a name table cut short", [](SSnapshotModel& m) { m.names.clear(); m.nameCount = 1; }},
    };
    MessageBoxLog log(fixture_.scratch.Path("msgbox.log"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no damage carries over to the next.
        SSnapshotModel model = Model();
        c.damage(model);
        EXPECT_FALSE(Load(model.Bytes()));
        // Compared after each case, not once at the end, so the trace names the case that changed
        // the machine.
        EXPECT_EQ(Snapshot(), state_);
    }
    // These failures are silent; boxes are kept for an unknown version and a wrong key, which have
    // a test of their own.
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(ResumeDamagedSnapshot, EveryCutOfASnapshotAndOneWithoutItsMarkFail) {
    const std::string whole = Model().Bytes();
    // Same length and same contents except for the first three bytes, so the mark alone is at
    // fault.
    EXPECT_FALSE(Load("RSX" + whole.substr(3)));
    // Goes from no bytes at all to one byte short; the whole snapshot would load and is left out.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Stops at the first cut that loads, as the later ones would then run on a changed
        // machine.
        ASSERT_FALSE(Load(whole.substr(0, length)));
    }
    EXPECT_EQ(Snapshot(), state_);
}

TEST_F(ResumeDamagedSnapshot, AnUnknownVersionAndAWrongKeyShowTheirBoxes) {
    MessageBoxLog log(fixture_.scratch.Path("msgbox.log"));
    SSnapshotModel model = Model();
    // 8 and -1 lie directly outside the versions 0 to 7, on both sides.
    model.version = 8;
    EXPECT_FALSE(Load(model.Bytes()));
    model.version = -1;
    EXPECT_FALSE(Load(model.Bytes()));
    // A known version again, so that the load gets as far as comparing the key.
    model.version = 7;
    model.key = "other";
    EXPECT_FALSE(Load(model.Bytes()));
    EXPECT_EQ(Snapshot(), state_);
    // One box for each of the three loads, in their order: the first two name the unsupported
    // version, the third says that the key does not match.
    EXPECT_THAT(log.Lines(), ElementsAre("Quennic\tこのセーブデータバージョン【 8 】は未対応です",
                                         "Quennic\tこのセーブデータバージョン【 -1 】は未対応です",
                                         "Quennic\tセーブファイルのキーコードが一致しません"));
}

TEST_F(ResumeDamagedSnapshot, ABadCompressedWrapperFailsSilently) {
    MessageBoxLog log(fixture_.scratch.Path("msgbox.log"));
    const std::filesystem::path folder = fixture_.scratch.Path("SaveData");
    std::filesystem::create_directories(folder);
    WriteFileBytes(folder / "bad.sav", "GD\x01\x00" + Int32(100) + "not zlib data");
    WriteFileBytes(folder / "raw.sav", Model().Bytes()); // the snapshot without its wrapper
    SResumeLoadInfo info;
    const std::string systemFolder = fixture_.host.userFolder + "SaveData";
    // missing.sav is never written, so a file that cannot be opened is covered too.
    for (const char* name : {"bad.sav", "raw.sav", "missing.sav"})
        EXPECT_FALSE(ReadResume(name, *fixture_.vm, info, systemFolder, "key", Store())) << name;
    EXPECT_EQ(Snapshot(), state_);
    // Unlike a wrong version or key, an unreadable file shows no box; the caller learns of it by
    // the result alone.
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST(ResumeStructureOwners, PagesOfStructuresWhoseNamesShareABeginningKeepTheirOwn) {
    // Structure pages name their structure; a run of them naming the same one is the usual
    // case, and a name that begins or extends the one before must still find its own.
    const std::string program = std::string(kProgram) + ".struct Pair\n  .member int a\n.end\n" +
                                ".struct PairX\n  .member int b\n.end\n";
    VmFixture fixture;
    ASSERT_TRUE(fixture.Load(program));
    ASSERT_TRUE(fixture.vm->StartProgram());
    const CProgramImage& image = fixture.vm->Image();
    SSnapshotModel model = SSnapshotModel::AtStartOfMain(image.GetFunction(0)->checksum);
    // A structure page with one int slot holding 7; the name of the structure is the last of its
    // fields.
    auto structure = [](const std::string& name) {
        return SModelPage{.kind = 4,
                          .fields = CString("") + CString("") + Int32(0) + CString(name),
                          .types = {VMT_INT},
                          .data = Int32(7)};
    };
    // The order holds each step once or more: the same name again, a shorter one after the longer
    // and the longer after the shorter. They become pages 3 to 8.
    const std::vector<std::string> names{"PairX", "PairX", "Pair", "Pair", "PairX", "Pair"};
    for (const std::string& name : names) model.pages.push_back(structure(name));
    CByteWriter writer;
    const std::string bytes = model.Bytes();
    writer.AppendBytes(static_cast<int32_t>(bytes.size()), bytes.data());
    CSaveStore& store = fixture.vm->SaveStore();
    store.Write("<memory>owners", "", writer, false);
    SResumeLoadInfo info;
    ASSERT_TRUE(ReadResume("<memory>owners", *fixture.vm, info, "", "key", store));
    for (size_t index = 0; index < names.size(); ++index) {
        const CMemoryFrame* page = fixture.vm->Pages().GetPage(3 + static_cast<int32_t>(index));
        ASSERT_NE(page, nullptr) << index;
        // The owner numbers are looked up by name in the loaded code, so the test does not depend
        // on how they are given out.
        EXPECT_EQ(page->owner, image.GetOwnerNumber(names[index])) << index;
    }
    // A name that only begins the one before is no structure of the code.
    for (const char* unknown : {"Pai", "PairXY"}) {
        // Added after the last "Pair" and taken off again below, so each load meets exactly one
        // bad page. "Pai" begins the name before it, "PairXY" extends it.
        model.pages.push_back(structure(unknown));
        const std::string damaged = model.Bytes();
        model.pages.pop_back();
        CByteWriter damagedWriter;
        damagedWriter.AppendBytes(static_cast<int32_t>(damaged.size()), damaged.data());
        store.Write("<memory>owners", "", damagedWriter, false);
        EXPECT_FALSE(ReadResume("<memory>owners", *fixture.vm, info, "", "key", store)) << unknown;
    }
    // Every cut fails, also inside a name the compare in place meets at the data's end.
    for (size_t length = 0; length < bytes.size(); ++length) {
        CByteWriter cutWriter;
        cutWriter.AppendBytes(static_cast<int32_t>(length), bytes.data());
        store.Write("<memory>owners", "", cutWriter, false);
        ASSERT_FALSE(ReadResume("<memory>owners", *fixture.vm, info, "", "key", store)) << length;
    }
}

} // namespace
