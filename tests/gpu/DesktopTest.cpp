// On a desktop (Xvfb) the device's context is SDL's, beside the SDL renderer of the window it
// presents into: both draw on the one thread, and the window shows the device's picture.
#include "GpuHarness.h"

#include "ChildEnvironment.h"
#include "ProgramLaunch.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

constexpr const char* kChildVariable = "GPU_DESKTOP_TEST_CHILD";

// The part that runs under Xvfb: an SDL window, a device on it, frames presented in turn with
// the window's own reads.
void DrawOnTheDesktop() {
    auto window = platform::CreateWindowBackend("sdl");
    ASSERT_TRUE(window->Create("gpu", 64, 32));
    window->Show(true);
    // The window named by its handle, the SDL window, as the host names it.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(nullptr);
    parameters.hDeviceWindow = window->GetHandle();
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    Released<IDirect3DDevice9> device;
    ASSERT_EQ(GpuFactory()->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device), D3D_OK);
    for (D3DCOLOR colour : {0xFF2040C0u, 0xFFC04020u}) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        platform::FrameImage frame;
        ASSERT_TRUE(window->ReadFrame(frame));
        ASSERT_EQ(frame.width, 64);
        const uint8_t* pixel = &frame.pixels[(16 * 64 + 40) * 4];
        EXPECT_EQ(pixel[2] << 16 | pixel[1] << 8 | pixel[0], static_cast<int>(colour & 0xFFFFFF));
    }
}

} // namespace

TEST(DesktopTest, TheDeviceAndTheWindowRendererShareTheThread) {
    if (std::getenv(kChildVariable)) return DrawOnTheDesktop();
    if (system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0) {
        const char* ci = std::getenv("CI");
        if (ci && std::string_view(ci) == "true") FAIL() << "xvfb-run or Xvfb is not installed";
        GTEST_SKIP() << "xvfb-run or Xvfb is not installed";
    }
    ChildEnvironment environment;
    environment.Set(kChildVariable, "1");
    environment.Unset("ORBISK_HEADLESS");
    environment.Set("SDL_VIDEODRIVER", "x11");
    // The display's own libraries keep memory to the end; the headless tests catch ours.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.Set("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
    ProgramLaunch launch;
    launch.arguments = {"xvfb-run", "-a", "-s", "-screen 0 640x480x24",
                        std::filesystem::read_symlink("/proc/self/exe").string(),
                        "--gtest_filter=DesktopTest.TheDeviceAndTheWindowRendererShareTheThread"};
    launch.environment = environment.Entries();
    launch.ownProcessGroup = true;
    EXPECT_EQ(LaunchAndWait(launch, std::chrono::seconds(60)), 0);
}
