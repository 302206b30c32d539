// The device system: making the device with its fallbacks, its loss and rebuild, the
// listener list and broadcasts, and the options' rebuild.
#include "GpuRig.h"

#include <gmock/gmock.h>

namespace {

using gpu_test::GpuRig;
using gpu_test::ScriptedListener;
using testing::ElementsAre;

using DXSystem = GpuRig;

// One argument of each CreateDevice call, in order: 2 the behaviour flags, 3 the sample count.
std::vector<uint32_t> CreateDeviceArguments(const gpu_test::FakeWorld& world, int index) {
    std::vector<uint32_t> found;
    for (const std::string& call : world.CallsOf("CreateDevice")) {
        unsigned arguments[5] = {};
        // The fake device logs its arguments in decimal, so flags of 0x50 are read here as 80. The
        // five are adapter, device type, behaviour flags, sample count and presentation interval,
        // which limits index to 0 to 4.
        std::sscanf(call.c_str(), "CreateDevice %u %u %u %u %u", &arguments[0], &arguments[1], &arguments[2],
                    &arguments[3], &arguments[4]);
        found.push_back(arguments[index]);
    }
    return found;
}
std::vector<uint32_t> BehavioursTried(const gpu_test::FakeWorld& world) {
    return CreateDeviceArguments(world, 2);
}

// The expected lists are in order of preference: 0x50 is hardware vertex processing (0x40) on a
// pure device (0x10), 0x40 is hardware alone and 0x20 is software, which needs no caps and so ends
// each list.
TEST_F(DXSystem, TriesHardwareVertexProcessingOnlyWhereTheCapsOfferIt) {
    struct Case {
        const char* what;
        uint32_t devCaps;
        uint32_t vertexShader;
        std::vector<uint32_t> tried;
    };
    const uint32_t hw = D3DDEVCAPS_HWTRANSFORMANDLIGHT, pure = D3DDEVCAPS_PUREDEVICE;
    const Case cases[] = {
        {"pure hardware", hw | pure, D3DVS_VERSION(1, 1), {0x50, 0x40, 0x20}},
        {"hardware", hw, D3DVS_VERSION(3, 0), {0x40, 0x20}},
        {"vertex shader 1.0", hw | pure, D3DVS_VERSION(1, 0), {0x20}},
        {"no transform and lighting", pure, D3DVS_VERSION(3, 0), {0x20}},
    };
    // With every creation refused, the system has to go through its whole list, and the call log
    // then shows all candidates of a case.
    world.FailAlways("CreateDevice");
    for (const Case& c : cases) {
        world.calls.clear();
        factory.direct3D->caps.DevCaps = c.devCaps;
        factory.direct3D->caps.VertexShaderVersion = c.vertexShader;
        EXPECT_FALSE(system.CreateDevice()) << c.what;
        EXPECT_EQ(BehavioursTried(world), c.tried) << c.what;
        EXPECT_EQ(system.GetDirect3D(), nullptr) << c.what;
    }
    // One message for a failed CreateDevice, not one for each candidate: the four cases make 3 + 2
    // + 1 + 1 = 7 attempts but log four lines.
    EXPECT_EQ(log.Lines().size(), std::size(cases));
    EXPECT_EQ(log.Lines().back(), "\tDirect3DDevice9の作成に失敗しました");

    // The first candidate that works is kept.
    world.failures.clear();
    // The single failure is used up by 0x50, so 0x40 succeeds and 0x20 is not tried.
    world.FailOnce("CreateDevice");
    world.calls.clear();
    factory.direct3D->caps.DevCaps = hw | pure;
    ASSERT_TRUE(system.CreateDevice());
    EXPECT_THAT(BehavioursTried(world), ElementsAre(0x50u, 0x40u));
    EXPECT_TRUE(system.HasDevice());
}

TEST_F(DXSystem, TheDeviceIsWindowedOnTheMainWindowWithADepthBuffer) {
    ASSERT_TRUE(system.CreateDevice());
    const D3DPRESENT_PARAMETERS& parameters = factory.direct3D->lastParameters;
    EXPECT_EQ(parameters.hDeviceWindow, window.get());
    EXPECT_EQ(parameters.Windowed, 1);
    // For a windowed device Direct3D takes a zero size from the window's client area and an
    // unknown format from the desktop.
    EXPECT_EQ(parameters.BackBufferWidth, 0u);
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(parameters.EnableAutoDepthStencil, 1);
    EXPECT_EQ(parameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(parameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(log.Lines().empty());
}

// The option is read in two ways that part at 2: the presentation interval compares with 1, while
// IsVsyncWanted accepts what is not 0.
TEST_F(DXSystem, OnlyVerticalSyncOneWaitsButAnyNonZeroValueIsWanted) {
    struct Case {
        int32_t value;
        uint32_t interval;
        bool wanted;
    };
    for (const Case& c : {Case{0, D3DPRESENT_INTERVAL_IMMEDIATE, false}, Case{1, D3DPRESENT_INTERVAL_DEFAULT, true},
                          Case{2, D3DPRESENT_INTERVAL_IMMEDIATE, true}}) {
        ASSERT_TRUE(options.SetOption(1, c.value));
        system.DestroyDevice();
        ASSERT_TRUE(system.CreateDevice()) << c.value;
        EXPECT_EQ(factory.direct3D->lastParameters.PresentationInterval, c.interval) << c.value;
        EXPECT_EQ(system.IsVsyncWanted(), c.wanted) << c.value;
    }
}

TEST_F(DXSystem, AntialiasModesGiveTwoToSixteenSamplesAndOthersNone) {
    struct Case {
        int32_t mode;
        uint32_t samples;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{2, 4}, Case{3, 8}, Case{4, 16}, Case{5, 0}, Case{-1, 0}}) {
        // The device goes first so that changing the option just stores the value. With a device
        // present the change would rebuild it and add sample checks to the count below.
        system.DestroyDevice();
        ASSERT_TRUE(options.SetOption(0, c.mode));
        ASSERT_TRUE(system.CreateDevice()) << c.mode;
        EXPECT_EQ(factory.direct3D->lastParameters.MultiSampleType, c.samples) << c.mode;
        EXPECT_EQ(system.GetAntialiasSamples(), static_cast<int32_t>(c.samples)) << c.mode;
    }
    // Of the seven modes four ask for samples, and the eight checks come from these; modes 0, 5
    // and -1 add none.
    EXPECT_EQ(world.CountOf("CheckDeviceMultiSampleType"), 8u) << "only for a sample count";
    EXPECT_TRUE(log.Lines().empty());

    // An adapter without the mode: no samples and a warning.
    world.FailAlways("CheckDeviceMultiSampleType");
    system.DestroyDevice();
    ASSERT_TRUE(options.SetOption(0, 2));
    ASSERT_TRUE(system.CreateDevice());
    EXPECT_EQ(factory.direct3D->lastParameters.MultiSampleType, 0u);
    EXPECT_THAT(log.Lines(), ElementsAre("\tこのビデオカードでは、指定されたアンチエイリアシングモードは\\n対応していない可能性があります"));
}

TEST_F(DXSystem, ADeviceRefusingSixteenSamplesIsMadeOnceMoreWithoutAndTheOptionStaysOff) {
    // This refusal depends on the sample count, unlike FailAlways, so the same device can be made
    // once the count drops to 0.
    factory.direct3D->refusedSamples = {16};
    ASSERT_TRUE(options.SetOption(0, 4));
    ASSERT_TRUE(system.CreateDevice());
    EXPECT_THAT(CreateDeviceArguments(world, 3), ElementsAre(16u, 16u, 16u, 0u)) << "three candidates, then one without";
    // The fallback writes 0 back into the option, so a later creation does not ask for 16 samples
    // again. Starting from -1 proves that GetOption wrote the value.
    int32_t mode = -1;
    ASSERT_TRUE(options.GetOption(0, &mode));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(world.CountOf("SetRenderState 7"), 0u) << "no multisample antialiasing state";
    EXPECT_TRUE(log.Lines().empty());

    // With the samples accepted the device turns multisample antialiasing on.
    factory.direct3D->refusedSamples.clear();
    system.DestroyDevice();
    ASSERT_TRUE(options.SetOption(0, 1));
    ASSERT_TRUE(system.CreateDevice());
    EXPECT_THAT(world.CallsOf("SetRenderState 7"), ElementsAre("SetRenderState 7 1"));
}

TEST_F(DXSystem, CreationFailuresSayWhichStepFailed) {
    CDXSystem unwired;
    EXPECT_FALSE(unwired.CreateDevice()) << "no factory and no window: no message";
    // The factory alone is not enough: the window is still not set, and this failure is silent
    // too.
    unwired.SetFactory(&factory);
    EXPECT_FALSE(unwired.CreateDevice());
    EXPECT_TRUE(log.Lines().empty());

    factory.refuse = true;
    // GetDevice makes the device on demand and gives null when that fails. The two failures stop
    // at different steps, first at the factory and then at the caps, and each leaves its own
    // message.
    EXPECT_EQ(system.GetDevice(), nullptr);
    factory.refuse = false;
    world.FailOnce("GetDeviceCaps");
    EXPECT_EQ(system.GetDevice(), nullptr);
    // The Direct3D object made before the caps query is let go again, so the next call starts from
    // the beginning.
    EXPECT_EQ(system.GetDirect3D(), nullptr);
    EXPECT_THAT(log.Lines(), ElementsAre("\tIDirect3D9の作成に失敗しました", "\tDirect3Dデバイス情報の取得に失敗しました"));

    // Tried again at the next call; the caller gets its own reference.
    IDirect3DDevice9* device = system.GetDevice();
    ASSERT_NE(device, nullptr);
    // One reference belongs to the system and one to the caller, who must release it; otherwise
    // the device would outlive the system's own release.
    EXPECT_EQ(factory.direct3D->lastDevice->References(), 2);
    device->Release();
}

TEST_F(DXSystem, BroadcastsAskInOrderAndStopAtTheFirstRefusal) {
    // With no listeners, the question whether one wants something is false and the questions
    // whether all agree are true, so an empty list blocks neither drawing nor recovery.
    EXPECT_FALSE(system.AnyWantsToDraw());
    EXPECT_TRUE(system.AllReady());
    EXPECT_TRUE(system.DrawAll());
    EXPECT_TRUE(system.NotifyLost());
    ScriptedListener &a = Make("a"), &b = Make("b"), &c = Make("c");
    for (ScriptedListener* listener : {&a, &b, &c})
        ASSERT_TRUE(system.AddListener(listener));
    // A listener can be listed once, and null is refused; a duplicate would be told everything
    // twice.
    EXPECT_FALSE(system.AddListener(&b));
    EXPECT_FALSE(system.AddListener(nullptr));
    // b is in the middle on purpose: a is asked before it, and c must not be asked after it. For
    // AnyWantsToDraw it is b's yes that ends the round, for the others its no.
    b.wants = true;
    b.ready = false;
    b.draws = false;
    b.survivesLoss = false;
    b.survivesReset = false;
    EXPECT_TRUE(system.AnyWantsToDraw());
    EXPECT_FALSE(system.AllReady());
    EXPECT_FALSE(system.DrawAll());
    EXPECT_FALSE(system.NotifyLost());
    EXPECT_FALSE(system.NotifyReset());
    EXPECT_THAT(told, ElementsAre("a:wants", "b:wants", "a:ready", "b:ready", "a:draw", "b:draw", "a:lost", "b:lost",
                                  "a:reset", "b:reset"));
    EXPECT_THAT(log.Lines(), ElementsAre("\tDirect3Dデバイスロスト処理に失敗しました", "\tDirect3Dデバイス復帰処理に失敗しました"));

    EXPECT_TRUE(system.RemoveListener(&b));
    EXPECT_FALSE(system.RemoveListener(&b));
    told.clear();
    EXPECT_TRUE(system.NotifyLost());
    EXPECT_THAT(told, ElementsAre("a:lost", "c:lost")) << "the others keep their order";
}

TEST_F(DXSystem, ListenersLeavingDuringShutdownAreEachToldOnce) {
    ScriptedListener &a = Make("a"), &b = Make("b"), &c = Make("c");
    for (ScriptedListener* listener : {&a, &b, &c}) {
        ASSERT_TRUE(system.AddListener(listener));
        listener->system = &system;
        // Each listener takes itself off the list from inside the shutdown call, so the system has
        // to cope with a list that shrinks while it walks it.
        listener->removeOnShutdown = listener;
    }
    // b also takes c away, which is then no longer told.
    b.removeOnShutdown = &c;
    system.DetachAll();
    EXPECT_THAT(told, ElementsAre("a:shutdown", "b:shutdown"));
    // b removed c and not itself, so it is DetachAll that emptied the list.
    EXPECT_FALSE(system.RemoveListener(&b)) << "the list is empty afterwards";

    // Going away with the device at shutdown keeps those that stay listed.
    told.clear();
    ASSERT_TRUE(system.AddListener(&a));
    // a must not remove itself this time, since the last check needs it to be still listed after
    // the device is gone.
    a.removeOnShutdown = nullptr;
    system.DestroyDevice();
    EXPECT_TRUE(told.empty()) << "without a device nobody is told";
    ASSERT_TRUE(system.CreateDevice());
    system.DestroyDevice();
    EXPECT_THAT(told, ElementsAre("a:shutdown"));
    EXPECT_FALSE(system.HasDevice());
    EXPECT_TRUE(system.RemoveListener(&a));
}

TEST_F(DXSystem, ALostDeviceIsWaitedForThenTheListenersAreToldOnce) {
    ScriptedListener& a = Make("a");
    ASSERT_TRUE(system.AddListener(&a));
    EXPECT_FALSE(system.CheckDeviceLost()) << "no device";
    ASSERT_TRUE(system.CreateDevice());
    EXPECT_FALSE(system.CheckDeviceLost()) << "a device that is well";

    gpu_test::FakeDevice& device = *factory.direct3D->lastDevice;
    // TestCooperativeLevel hands these out one by one: lost twice, then ready to be made again.
    // Once the queue is empty it answers that the device is well.
    device.cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    window->Minimize();
    PumpWindow();
    EXPECT_FALSE(system.CheckDeviceLost()) << "a minimised window is never lost";
    // The queue is still full, so the minimised window was recognised without asking the device.
    EXPECT_EQ(device.cooperativeLevels.size(), 3u);
    window->Restore();
    PumpWindow();

    world.calls.clear();
    // The check keeps asking while the answer is lost and returns at the third one. The listener
    // hears of the loss once, not once for each question.
    EXPECT_TRUE(system.CheckDeviceLost());
    EXPECT_EQ(world.CountOf("TestCooperativeLevel"), 3u);
    EXPECT_THAT(told, ElementsAre("a:lost"));

    // Released and made anew, never reset in place; a refused reset takes the new device away.
    told.clear();
    // The reference named device above must not be used from here on, because the fake device goes
    // with its last reference.
    EXPECT_TRUE(system.ReleaseDevice());
    EXPECT_FALSE(system.HasDevice());
    EXPECT_TRUE(system.RecreateDevice());
    EXPECT_TRUE(system.HasDevice());
    a.survivesReset = false;
    // This call meets an existing device and still tells just the reset: the loss is announced by
    // ReleaseDevice, not by RecreateDevice.
    EXPECT_FALSE(system.RecreateDevice());
    EXPECT_FALSE(system.HasDevice());
    EXPECT_THAT(told, ElementsAre("a:lost", "a:reset", "a:reset"));
    // A device or surface with a reference too many would raise this count.
    EXPECT_EQ(world.liveObjects, 1) << "only the factory's object is left";
}

TEST_F(DXSystem, AnOptionChangeRebuildsAnExistingDevice) {
    // Options start at 0; other indexes write nothing.
    for (int32_t index : {-1, 2, INT32_MIN}) {
        // A value no option holds, so a write by the refused call would show.
        int32_t value = -99;
        EXPECT_FALSE(options.SetOption(index, 1));
        EXPECT_FALSE(options.GetOption(index, &value));
        EXPECT_EQ(value, -99);
    }
    EXPECT_FALSE(options.GetOption(0, nullptr));

    ScriptedListener& a = Make("a");
    ASSERT_TRUE(system.AddListener(&a));
    EXPECT_TRUE(options.SetOption(1, 1)) << "without a device only the value changes";
    EXPECT_TRUE(told.empty());
    ASSERT_TRUE(system.CreateDevice());
    // Setting 1 again succeeds without a rebuild; going from 1 to 0 below makes the second device,
    // with one loss and one reset told around it.
    EXPECT_TRUE(options.SetOption(1, 1));
    EXPECT_EQ(world.CountOf("CreateDevice"), 1u) << "the same value rebuilds nothing";
    EXPECT_TRUE(options.SetOption(1, 0));
    EXPECT_EQ(world.CountOf("CreateDevice"), 2u);
    EXPECT_EQ(factory.direct3D->lastParameters.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_THAT(told, ElementsAre("a:lost", "a:reset"));

    world.FailAlways("CreateDevice");
    // The result reports the failed rebuild, not a refused value: 1 stays stored and applies when
    // a device is next made.
    EXPECT_FALSE(options.SetOption(1, 1));
    int32_t vsync = 0;
    ASSERT_TRUE(options.GetOption(1, &vsync));
    EXPECT_EQ(vsync, 1) << "the value is kept";
    EXPECT_EQ(log.Lines().back(), "\tDirect3Dの再構築に失敗しました");
}

} // namespace
