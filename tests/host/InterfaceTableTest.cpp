// IMainSystem::GetInterface: which identifiers answer, and that each answer is the object.
#include "CMainSystem.h"

#include "MessageBoxLog.h"
#include "TemporaryFolder.h"

#include "ID3DFactory.h"
#include "IDXSystem.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IGameVersion.h"
#include "IIDEWnd.h"
#include "IMsgBox.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "ISleep.h"
#include "ITimer.h"
#include "IUsePower2Texture.h"
#include "IVM.h"
#include "IVideoMemoryStatus.h"
#include "IFullScreen.h"
#include "IOpenWeb.h"
#include "IVolumeValancer.h"
#include "IWindowSetting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct Row {
    const GUID* iid;
    // Where set, both identifiers must give the same pointer, so a caller that knows only the
    // older interface gets the same object.
    const GUID* olderIid; // null for a row of one identifier
};

// IID_IVM and IID_IMainSystem are left out because they answer null here; tests below cover them.
const Row kBuiltRows[] = {
    {&IID_ITimer, nullptr},       {&IID_IMsgBox, nullptr},      {&IID_IDrumalIni2, &IID_IDrumalIni},
    {&IID_ISetCallback, nullptr}, {&IID_IGameVersion, nullptr}, {&IID_IReset2, &IID_IReset},
    {&IID_IPentarPath, nullptr},  {&IID_IIDEWnd, nullptr},      {&IID_ISleep, nullptr},
    {&IID_IDebugMode, nullptr},   {&IID_IVideoMemoryStatus, nullptr}, {&IID_IVolumeValancer, nullptr},
    {&IID_IOpenWeb, nullptr},     {&IID_IFullScreen, nullptr},  {&IID_IWindowSetting, nullptr},
    {&IID_IDXSystem, nullptr},    {&IID_IDXOption, nullptr},    {&IID_ID3DFactory, nullptr},
    {&IID_IUsePower2Texture, nullptr},
};

// GetInterface returns a void pointer, so this cast checks nothing and adjusts nothing: Interface
// must be the very type that iid stands for. Since the older and newer identifiers of a row share
// one address, the newer interface has to begin with the slots of the older one.
template <typename Interface> Interface* Ask(CMainSystem& system, const GUID& iid) {
    return static_cast<Interface*>(system.GetInterface(&iid));
}

class HostInterfaceTable : public testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so a reset requested in one test is not seen
    // by another.
    CMainSystem system_;
};

TEST_F(HostInterfaceTable, EveryBuiltRowAnswersOneObjectForEachOfItsIdentifiers) {
    for (const Row& row : kBuiltRows) {
        void* answer = system_.GetInterface(row.iid);
        EXPECT_NE(answer, nullptr);
        // Compared with the first answer rather than with null, since a second object would also
        // be non-null.
        if (row.olderIid) {
            EXPECT_EQ(system_.GetInterface(row.olderIid), answer);
        }
        EXPECT_EQ(system_.GetInterface(row.iid), answer) << "the same object every time";
    }
}

TEST_F(HostInterfaceTable, UnknownIdentifiersAndItsOwnAnswerNull) {
    const GUID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(system_.GetInterface(&unknown), nullptr);
    // The system does not hand itself out, even though its own identifier is a valid one.
    EXPECT_EQ(system_.GetInterface(&IID_IMainSystem), nullptr);
    EXPECT_EQ(system_.GetInterface(nullptr), nullptr);
}

TEST_F(HostInterfaceTable, VMIsNullWhileNoLibraryIsLoaded) {
    EXPECT_EQ(system_.GetInterface(&IID_IVM), nullptr);
    // The debug mode object exists without a VM library, and has to answer false then instead of
    // failing.
    EXPECT_FALSE(Ask<IDebugMode>(system_, IID_IDebugMode)->IsDebugMode());
}

// Each answer works through its own slots, so it is the object its identifier names.
TEST_F(HostInterfaceTable, AnswersBehaveAsTheirInterfaces) {
    TemporaryFolder scratch("host");
    // Declared after the folder, so it is destroyed before the folder that holds its file.
    MessageBoxLog log(scratch.Path("msgbox.log"));
    EXPECT_STREQ(Ask<IDrumalIni2>(system_, IID_IDrumalIni2)->GetMainVM(), "Quennic");
    // Asks through the older identifier, which reads the shared object through the older
    // interface's slots.
    EXPECT_STREQ(Ask<IDrumalIni>(system_, IID_IDrumalIni)->GetCodeName(), "code.qvb");
    EXPECT_EQ(Ask<IGameVersion>(system_, IID_IGameVersion)->GetVersion(), 100);
    EXPECT_EQ(Ask<IIDEWnd>(system_, IID_IIDEWnd)->GetHWND(), nullptr);
    EXPECT_FALSE(Ask<IReset2>(system_, IID_IReset2)->IsResetOnce());
    EXPECT_STREQ(Ask<IPentarPath>(system_, IID_IPentarPath)->GetGameFolder(), "");
    Ask<ISleep>(system_, IID_ISleep)->Sleep(-1); // returns at once instead of sleeping for ever
    ITimer* timer = Ask<ITimer>(system_, IID_ITimer);
    uint32_t first = timer->Get();
    // Two readings may fall within the same tick, so equal values are accepted and only a step
    // back fails.
    EXPECT_GE(timer->Get(), first);
    // The percent sign shows that the text is not used as a format: "100%d" must reach the log
    // unchanged, as the last check confirms.
    EXPECT_EQ(Ask<IMsgBox>(system_, IID_IMsgBox)->MsgBox("100%d"), kMsgBoxOk);
    EXPECT_EQ(Ask<ID3DFactory>(system_, IID_ID3DFactory)->Create(8), nullptr);
    EXPECT_TRUE(Ask<IUsePower2Texture>(system_, IID_IUsePower2Texture)->Get());
    EXPECT_THAT(log.Lines(), testing::ElementsAre("\t100%d"));
}

TEST_F(HostInterfaceTable, ResetRequestedTwiceCountsOnce) {
    IReset2* reset = Ask<IReset2>(system_, IID_IReset2);
    reset->Reset();
    EXPECT_TRUE(system_.IsResetRequested());
    EXPECT_TRUE(reset->IsResetOnce());
    // The second request must leave both flags set; an implementation that toggled them would fail
    // here.
    reset->Reset();
    EXPECT_TRUE(system_.IsResetRequested());
    EXPECT_TRUE(reset->IsResetOnce());
}

} // namespace
