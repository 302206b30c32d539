// The shared GPU test set-up: the library loaded once, a headless window and its device.
#include "GpuHarness.h"

#include "LoadedModule.h"

#include <cstring>
#include <cstdio>

// Sets up the device the GPU tests draw on and carries out their common upload, draw and read-back
// steps. The library and its factory are created on the first call and shared by later harnesses,
// while the window, device and quad buffer belong to one harness. A failed set-up is recorded as a
// test failure and leaves device_ null; the other methods use device_ unchecked, so a test must
// assert Device() first. DrawQuad and ReadTarget work with the textures, states and target the
// test has set.
IDirect3D9* GpuFactory() {
    static CLoadedModule module("Cinderfall.so");
    // The lambda runs once, after the module above has been loaded. A missing export gives null,
    // and that result is kept rather than tried again.
    static IDirect3D9* factory = [] {
        auto create = module.Export<CreateDirect3DFunction>("CreateInterface");
        return create ? create() : nullptr;
    }();
    return factory;
}

D3DPRESENT_PARAMETERS WindowedParameters(platform::WindowBackend* window, uint32_t samples) {
    // The zeroed back buffer size means the window's client area in windowed mode, so a harness of
    // 16 x 8 gets a 16 x 8 target.
    D3DPRESENT_PARAMETERS parameters{};
    parameters.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(samples);
    // Discard is the swap effect Direct3D 9 allows together with multisampling, which some tests
    // ask for.
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = 1;
    parameters.EnableAutoDepthStencil = 1;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

GpuHarness::GpuHarness(int32_t width, int32_t height, uint32_t samples)
    : window_(platform::CreateWindowBackend("headless")) {
    if (!window_->Create("gpu", width, height)) ADD_FAILURE() << "no headless window";
    IDirect3D9* factory = GpuFactory();
    if (!factory) {
        ADD_FAILURE() << "no factory";
        return;
    }
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_.get(), samples);
    if (FAILED(factory->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.get(),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_)))
        ADD_FAILURE() << "no device";
}

// The quad buffer and the device go first; window_ is destroyed after this body, so the window
// outlives the device made for it.
GpuHarness::~GpuHarness() {
    if (quad_) quad_->Release();
    if (device_) device_->Release();
}

// The caller owns the returned reference and must pass at least width * height texels. If the lock
// fails, the texture comes back unfilled, with the failure recorded.
IDirect3DTexture9* GpuHarness::MakeTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels,
                                           D3DPOOL pool) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, pool, &texture, nullptr))) {
        ADD_FAILURE() << "CreateTexture " << width << "x" << height;
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        ADD_FAILURE() << "LockRect";
        return texture;
    }
    // Rows are copied one at a time because the pitch may be larger than width * 4 bytes.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch,
                    &texels[static_cast<size_t>(y) * width], static_cast<size_t>(width) * 4);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

std::vector<uint32_t> GpuHarness::ReadTarget() {
    Released<IDirect3DSurface9> target;
    if (FAILED(device_->GetRenderTarget(0, &target))) return {};
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    Released<IDirect3DTexture9> copy;
    Released<IDirect3DSurface9> level;
    D3DLOCKED_RECT locked{};
    // The chain stops at the first failure, so no step uses a result that was not produced. The
    // copy matches the target's size because GetRenderTargetData does not scale.
    if (FAILED(device_->CreateTexture(desc.Width, desc.Height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                      nullptr)) ||
        FAILED(copy->GetSurfaceLevel(0, &level)) || FAILED(device_->GetRenderTargetData(target, level)) ||
        FAILED(level->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "read-back";
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width],
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch,
                    static_cast<size_t>(desc.Width) * 4);
    level->UnlockRect();
    return pixels;
}

void GpuHarness::DrawQuad(float x, float y, float width, float height, float u0, float v0, float u1, float v1,
                          D3DCOLOR diffuse) {
    using Vertex = D3DScreenVertex;
    // The buffer is made on the first draw and reused; its four vertices are rewritten on each
    // call.
    if (!quad_ && FAILED(device_->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                     D3DFVF_SCREENVERTEX, D3DPOOL_DEFAULT,
                                                     &quad_, nullptr))) {
        ADD_FAILURE() << "CreateVertexBuffer";
        return;
    }
    // Direct3D 9 puts pixel centres at whole coordinates. For x = 4 and width 16 the edges are 3.5
    // and 19.5, which takes in exactly the centres 4 to 19.
    const float left = x - 0.5f, top = y - 0.5f, right = x + width - 0.5f, bottom = y + height - 0.5f;
    const Vertex corners[4] = {{left, top, 0.5f, 1.0f, diffuse, u0, v0},
                               {right, top, 0.5f, 1.0f, diffuse, u1, v0},
                               {left, bottom, 0.5f, 1.0f, diffuse, u0, v1},
                               {right, bottom, 0.5f, 1.0f, diffuse, u1, v1}};
    void* bytes = nullptr;
    ASSERT_EQ(quad_->Lock(0, 0, &bytes, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(bytes, corners, sizeof(corners));
    ASSERT_EQ(quad_->Unlock(), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // From here to EndScene the checks do not return early; a scene left open would make the next
    // BeginScene fail.
    EXPECT_EQ(device_->SetFVF(D3DFVF_SCREENVERTEX), D3D_OK);
    EXPECT_EQ(device_->SetStreamSource(0, quad_, 0, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Channels are compared separately because the words mislead: 0x00000100 and 0x000000FF differ
    // by 1 as numbers but by 255 in blue.
    for (int a = 0; a < 4; ++a)
        if (std::abs(Channel(actual, a) - Channel(expected, a)) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}
