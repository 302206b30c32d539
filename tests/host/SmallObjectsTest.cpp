// The host's small objects: the callback list, the plug-ins' view, the game's message box,
// the device's listener list and options.
#include "CDXSystem.h"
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
    RecordingObject(std::string name, std::vector<std::string>& record)
        : name_(std::move(name)), record_(record) {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override {
        record_.push_back(name_);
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
    list.SetCallback(&a);
    list.ReleaseCallbacks();
    EXPECT_THAT(record, testing::ElementsAre("a", "b", "a"));
    list.ReleaseCallbacks();
    EXPECT_EQ(record.size(), 3u);
}

TEST(HostSetCallback, ObjectRegisteredDuringReleaseWaitsForTheNextRun) {
    std::vector<std::string> record;
    RecordingObject late("late", record), first("first", record);
    CSetCallback list;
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
    MessageBoxLog log_{scratch_.Path("msgbox.log")};
    CMsgBox box_;
};

TEST_F(HostMsgBox, ShowsTheTextUnformattedUnderTheCaption) {
    EXPECT_EQ(box_.MsgBox("%d%s"), kMsgBoxOk);
    EXPECT_THAT(log_.Lines(), testing::ElementsAre("Game\t%d%s"));
}

TEST_F(HostMsgBox, OkCancelAnswersWhatWasChosen) {
    EXPECT_EQ(box_.MsgBoxOkCancel("go on?"), kMsgBoxOk);
    environment_.Set("ORBISK_MSGBOX_ANSWER", "cancel");
    EXPECT_EQ(box_.MsgBoxOkCancel("go on?"), kMsgBoxCancel);
}

} // namespace

namespace {

// Records its Shutdown; may remove itself or another listener while it is told.
class RecordingListener final : public IDXPlugin {
  public:
    RecordingListener(const char* name, std::vector<std::string>& told) : name_(name), told_(told) {}
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool IsReady() override { return true; }
    bool DrawView() override { return true; }
    bool OnDeviceLost() override { return true; }
    bool OnDeviceReset() override { return true; }
    bool Shutdown() override {
        told_.push_back(name_);
        if (removeOnShutdown) system->RemoveListener(removeOnShutdown);
        return true;
    }
    bool WantsToDraw() override { return false; }

    CDXSystem* system = nullptr;
    IDXPlugin* removeOnShutdown = nullptr;

  private:
    const char* name_;
    std::vector<std::string>& told_;
};

TEST(CDXSystem, WithoutADeviceItKeepsEachListenerOnceAndTellsEachOnceAtTheEnd) {
    CDXSystem system;
    EXPECT_EQ(system.GetDevice(), nullptr);
    std::vector<std::string> told;
    RecordingListener a("a", told), b("b", told), c("c", told);
    EXPECT_TRUE(system.AddListener(&a));
    EXPECT_FALSE(system.AddListener(&a));
    EXPECT_FALSE(system.AddListener(nullptr));
    EXPECT_TRUE(system.AddListener(&b));
    EXPECT_TRUE(system.AddListener(&c));
    EXPECT_FALSE(system.RemoveListener(nullptr));
    // Each removes itself while told, as a listener leaving with the device does; b also
    // removes c, which is then no longer told.
    for (RecordingListener* listener : {&a, &b, &c}) {
        listener->system = &system;
        listener->removeOnShutdown = listener;
    }
    b.removeOnShutdown = &c;
    system.DetachAll();
    EXPECT_THAT(told, testing::ElementsAre("a", "b"));
    EXPECT_FALSE(system.RemoveListener(&b)) << "the list is empty afterwards";
    EXPECT_TRUE(system.AddListener(&b));
    EXPECT_TRUE(system.RemoveListener(&b));
}

TEST(CDXOption, TwoOptionsStartAtZeroAndOtherIndexesWriteNothing) {
    CDXOption options;
    for (int32_t index : {0, 1}) {
        int32_t value = -1;
        EXPECT_TRUE(options.GetOption(index, &value));
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(options.SetOption(index, 3));
        EXPECT_TRUE(options.GetOption(index, &value));
        EXPECT_EQ(value, 3);
    }
    for (int32_t index : {-1, 2, INT32_MIN}) {
        int32_t value = -99;
        EXPECT_FALSE(options.SetOption(index, 1));
        EXPECT_FALSE(options.GetOption(index, &value));
        EXPECT_EQ(value, -99);
    }
    EXPECT_FALSE(options.GetOption(0, nullptr));
}

} // namespace
