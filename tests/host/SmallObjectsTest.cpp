// The host's small objects: the callback list, the plug-ins' view, the game's message box.
#include "CGameVersion.h"
#include "CMsgBox.h"
#include "CPomelDebug.h"
#include "CSetCallback.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Writes its name into a shared record at each Release; may register another object.
class RecordingObject : public IInterface {
  public:
    // The record is held by reference, so the vector must outlive the object; several objects can
    // write into one vector, which then shows their releases in order.
    RecordingObject(std::string name, std::vector<std::string>& record)
        : name_(std::move(name)), record_(record) {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override {
        record_.push_back(name_);
        // This registration happens while the list may still be walking its entries, which is the
        // case the second list test sets up.
        if (registerOnRelease_) list_->SetCallback(registerOnRelease_);
        return 0;
    }
    void RegisterOnRelease(CSetCallback* list, IInterface* object) {
        list_ = list;
        registerOnRelease_ = object;
    }

  private:
    std::string name_;
    std::vector<std::string>& record_;
    CSetCallback* list_ = nullptr;
    IInterface* registerOnRelease_ = nullptr;
};

TEST(HostSetCallback, ReleasesInOrderOncePerRegistrationThenEmpties) {
    std::vector<std::string> record;
    RecordingObject a("a", record), b("b", record);
    CSetCallback list;
    list.SetCallback(&a);
    list.SetCallback(&b);
    // The same pointer goes in twice: the list must not merge duplicates, so "a" is released once
    // for each registration.
    list.SetCallback(&a);
    list.ReleaseCallbacks();
    EXPECT_THAT(record, testing::ElementsAre("a", "b", "a"));
    // The first run must have emptied the list; if entries stayed, the record would grow from 3 to
    // 6 names.
    list.ReleaseCallbacks();
    EXPECT_EQ(record.size(), 3u);
}

TEST(HostSetCallback, ObjectRegisteredDuringReleaseWaitsForTheNextRun) {
    std::vector<std::string> record;
    RecordingObject late("late", record), first("first", record);
    CSetCallback list;
    // Releasing "first" registers "late" in the middle of the run. It must neither be released in
    // that run nor be lost, so it shows up only after the second call.
    first.RegisterOnRelease(&list, &late);
    list.SetCallback(&first);
    list.ReleaseCallbacks();
    EXPECT_THAT(record, testing::ElementsAre("first"));
    list.ReleaseCallbacks();
    EXPECT_THAT(record, testing::ElementsAre("first", "late"));
}

TEST(HostPomelDebug, AnswersOnlyTheSystemAndOnlyOnceSet) {
    class : public IMainSystem {
        void* GetInterface(const GUID*) override { return nullptr; }
    } system;
    CPomelDebug debug;
    // Before Set there is no system to hand out, so even the right interface ID answers null.
    EXPECT_EQ(debug.GetInterface(&IID_IMainSystem), nullptr);
    int window;
    debug.Set(&window, &system);
    EXPECT_EQ(debug.GetHWND(), &window);
    EXPECT_EQ(debug.GetInterface(&IID_IMainSystem), &system);
    const GUID other = {0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x09}};
    EXPECT_EQ(debug.GetInterface(&other), nullptr);
}

TEST(HostGameVersion, StartsAt100UntilSet) {
    CGameVersion version;
    EXPECT_EQ(version.GetVersion(), 100);
    version.SetVersion(123);
    EXPECT_EQ(version.GetVersion(), 123);
}

class HostMsgBox : public testing::Test {
  protected:
    void SetUp() override { box_.SetCaption("Game"); }
    ScopedEnvironment environment_;
    TemporaryFolder scratch_{"host"};
    // Members are built in declaration order, so the scratch folder must stay declared above the
    // log that takes a path from it.
    MessageBoxLog log_{scratch_.Path("msgbox.log")};
    CMsgBox box_;
};

TEST_F(HostMsgBox, ShowsTheTextUnformattedUnderTheCaption) {
    // The text looks like a printf format without arguments; it must reach the box as it is, not
    // pass through a formatting step.
    EXPECT_EQ(box_.MsgBox("%d%s"), kMsgBoxOk);
    EXPECT_THAT(log_.Lines(), testing::ElementsAre("Game\t%d%s"));
}

TEST_F(HostMsgBox, OkCancelAnswersWhatWasChosen) {
    // Until the test sets ORBISK_MSGBOX_ANSWER, the box answers OK; the second call shows that the
    // variable is honoured even after a box was already shown.
    EXPECT_EQ(box_.MsgBoxOkCancel("go on?"), kMsgBoxOk);
    environment_.Set("ORBISK_MSGBOX_ANSWER", "cancel");
    EXPECT_EQ(box_.MsgBoxOkCancel("go on?"), kMsgBoxCancel);
}

} // namespace
