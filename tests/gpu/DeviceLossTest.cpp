// The factory's answers, device creation, and a device lost on purpose through
// ORBISK_GPU_LOSE_AFTER_FRAMES.
#include "GpuHarness.h"

#include "LoadedModule.h"
#include "ScopedEnvironment.h"

// Walks one device through its whole life: two good frames, the loss, work on the lost device,
// then release and a replacement from the same factory and window. The assertions depend on their
// order, because presents and, once the device is lost, status queries move it on.
TEST(DeviceLossTest, ALostDeviceAnswersLostThenNotResetAndIsReplacedByANewOne) {
    auto window = platform::CreateWindowBackend("headless");
    ASSERT_TRUE(window->Create("gpu", 8, 8));
    IDirect3D9* factory = GpuFactory();
    ASSERT_TRUE(factory);
    Released<IDirect3DDevice9> lost;
    {
        // The variable is set only while CreateDevice runs, so the device has to take its frame
        // limit at creation. The presents below happen after this scope has ended and still meet
        // the limit.
        ScopedEnvironment loseAfterTwo("ORBISK_GPU_LOSE_AFTER_FRAMES", "2");
        D3DPRESENT_PARAMETERS parameters = WindowedParameters(window.get());
        ASSERT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, window.get(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                        &parameters, &lost),
                  D3D_OK);
    }
    // With a limit of 2, frames 0 and 1 succeed and the third Present, after the loop, is the
    // first to report the loss. Asking for the status between frames does not use up the limit.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(lost->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(lost->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    EXPECT_EQ(lost->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // The first query after the loss answers lost and later ones answer not reset, so an extra
    // query added before this line would break the expectations.
    EXPECT_EQ(lost->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(lost->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(lost->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Lost, drawing does nothing and is not refused; resources can still be made and released.
    EXPECT_EQ(lost->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    // This texture is still held when the test gives up the lost device below, so its own release
    // comes after that.
    Released<IDirect3DTexture9> texture;
    EXPECT_EQ(lost->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);

    // Made again without the variable, the device stays.
    lost->Release();
    // The reference was already given back by hand; clearing the pointer keeps the holder from
    // releasing it a second time.
    lost.object = nullptr;
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window.get());
    Released<IDirect3DDevice9> again;
    ASSERT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, window.get(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                    &again),
              D3D_OK);
    // Four frames go past the third Present, where the first device failed, so a limit left over
    // from it would show here.
    for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(again->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(again->TestCooperativeLevel(), D3D_OK);
}

TEST(DeviceLossTest, TheFactoryDescribesTheAdapterAndRefusesWhatItCannotMake) {
    IDirect3D9* factory = GpuFactory();
    ASSERT_TRUE(factory);
    D3DCAPS9 caps{};
    ASSERT_EQ(factory->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // What the host's device creation looks for: transform and lighting, a pure device, shaders 3.0.
    EXPECT_EQ(caps.DevCaps & 0x110000u, 0x110000u);
    // Shader versions keep the major number in the second lowest byte and the minor in the lowest,
    // so 0xFFFE0101 is vertex shader 1.1 and a plain comparison orders them.
    EXPECT_GE(caps.VertexShaderVersion, 0xFFFE0101u);
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(factory->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(factory->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                         D3DFMT_A8R8G8B8),
              D3D_OK);
    // D16 is a depth format, so it cannot be a colour render target even though the same query
    // accepts A8R8G8B8.
    EXPECT_EQ(factory->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                         D3DFMT_D16),
              D3DERR_CALLFAILED);
    // No sample count of 1 or above the GL implementation's; none is always there.
    EXPECT_EQ(factory->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_NONE, nullptr),
              D3D_OK);
    EXPECT_EQ(factory->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                                  static_cast<D3DMULTISAMPLE_TYPE>(1), nullptr),
              D3DERR_CALLFAILED);
    EXPECT_EQ(factory->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                                  static_cast<D3DMULTISAMPLE_TYPE>(64), nullptr),
              D3DERR_CALLFAILED);

    auto window = platform::CreateWindowBackend("headless");
    ASSERT_TRUE(window->Create("gpu", 8, 8));
    // Starts as a non-null dummy that is never dereferenced, so the null check below proves that a
    // refused CreateDevice clears the output pointer.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    D3DPRESENT_PARAMETERS noWindow = WindowedParameters(nullptr);
    EXPECT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &noWindow, &device), D3DERR_CALLFAILED);
    EXPECT_EQ(device, nullptr);
    D3DPRESENT_PARAMETERS tooManySamples = WindowedParameters(window.get(), 64);
    EXPECT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &tooManySamples, &device), D3DERR_CALLFAILED);
    // Each refusal below has a single cause: adapter 1 does not exist, then the behaviour flags
    // are 0. The same parameters succeed afterwards.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window.get());
    EXPECT_EQ(factory->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device), D3DERR_CALLFAILED);
    EXPECT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3DERR_CALLFAILED)
        << "no vertex processing named";
    // The focus window stands in for a missing device window; zero sizes become the client size.
    parameters.hDeviceWindow = nullptr;
    // 0x50 is hardware vertex processing (0x40) with the pure device flag (0x10), which is valid
    // only together with it.
    ASSERT_EQ(factory->CreateDevice(0, D3DDEVTYPE_HAL, window.get(), 0x50, &parameters, &device), D3D_OK);
    // CreateDevice writes the sizes it chose back into the caller's structure, here those of the 8
    // by 8 window.
    EXPECT_EQ(parameters.BackBufferWidth, 8u);
    EXPECT_EQ(parameters.BackBufferHeight, 8u);
    device->Release();
}

// Run in a fresh process: the library makes its GL context once per load.
TEST(DeviceLossDeathTest, WithoutGlNoDeviceCanBeMade) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so no
    // library state made by earlier tests is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set before the module loads, and the child exits with 0 only if the
    // capabilities are still reported while CreateDevice fails and leaves the pointer null.
    // std::exit does not destroy locals, so the factory is released by hand first. The empty
    // pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(
        {
            ScopedEnvironment unavailable("ORBISK_GPU_UNAVAILABLE", "1");
            CLoadedModule module("Cinderfall.so");
            auto create = module.Export<CreateDirect3DFunction>("CreateInterface");
            IDirect3D9* factory = create ? create() : nullptr;
            auto window = platform::CreateWindowBackend("headless");
            window->Create("gpu", 8, 8);
            D3DPRESENT_PARAMETERS parameters = WindowedParameters(window.get());
            IDirect3DDevice9* device = nullptr;
            D3DCAPS9 caps{};
            const bool refused =
                factory && factory->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps) == D3D_OK &&
                factory->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device) == D3DERR_CALLFAILED &&
                !device;
            if (factory) factory->Release();
            std::exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
