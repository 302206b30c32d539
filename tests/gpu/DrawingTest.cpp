// Drawing on the device: clears, texel-exact textured quads, render targets and presentation.
#include "GpuHarness.h"

#include <random>

namespace {

// Draws or clears on a small headless device and compares the pixels read back with values worked
// out on the CPU. A test builds its own GpuHarness, changes the device's state, and then calls
// ReadTarget, or for presentation reads the window's frame. ReadTarget copies whatever surface is
// bound as render target 0, so the tests that switch targets choose what they inspect by the order
// of their SetRenderTarget calls. The two helpers supply repeatable noise texels and the states
// under which a quad copies its texture unchanged.
std::vector<uint32_t> RandomTexels(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> texels(count);
    for (uint32_t& texel : texels) texel = random();
    return texels;
}

// Makes stage 0 pass on the texture's colour and alpha alone, so the quad's diffuse colour has no
// effect. The depth test is off because the tests using this clear only the colour, and the quad's
// depth would otherwise be compared with whatever the depth buffer holds. Clamping keeps a sample
// at an edge from mixing with the opposite side.
void SetCopyStates(IDirect3DDevice9* device, D3DTEXTUREFILTERTYPE filter) {
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

} // namespace

TEST(DrawingTest, ClearFillsTheTargetOrItsRectanglesWithTheColour) {
    GpuHarness gpu(16, 8);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    // The colours include zero and partial alpha, so the clear must write all four channels as
    // given, without blending. The last one, 0x01020304, stays in the target and is the background
    // expected around the rectangles below.
    for (D3DCOLOR colour : {0xFF000000u, 0x80FF4020u, 0x00000000u, 0xFFFFFFFFu, 0x01020304u}) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
        for (uint32_t pixel : gpu.ReadTarget()) ASSERT_EQ(pixel, colour);
    }
    // Rectangles are clipped to the target; the rest keeps its colour.
    const D3DRECT rects[] = {{2, 1, 5, 3}, {14, 6, 40, 40}};
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    const std::vector<uint32_t> pixels = gpu.ReadTarget();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // The right and bottom edges are exclusive: {2, 1, 5, 3} covers columns 2 to 4 and
            // rows 1 to 2. The second rectangle, cut at the 16 x 8 target, leaves columns 14 to 15
            // and rows 6 to 7.
            const bool inside = (x >= 2 && x < 5 && y >= 1 && y < 3) || (x >= 14 && y >= 6);
            EXPECT_EQ(pixels[y * 16 + x], inside ? 0xFF00FF00u : 0x01020304u) << x << "," << y;
        }
}

TEST(DrawingTest, AQuadOverTheTextureCopiesEveryTexelExactly) {
    // Sides that are not powers of two, point and bilinear sampling, a texture larger than the
    // picture (the engine's power-of-two textures) and one drawn at an offset.
    struct Case {
        D3DTEXTUREFILTERTYPE filter;
        int32_t textureWidth, textureHeight, x, y;
    };
    const Case cases[] = {{D3DTEXF_POINT, 37, 23, 0, 0},
                          {D3DTEXF_LINEAR, 37, 23, 0, 0},
                          {D3DTEXF_POINT, 64, 32, 5, 3},
                          {D3DTEXF_LINEAR, 64, 32, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.textureWidth << "x" << c.textureHeight << " filter " << c.filter);
        // The target is larger than the 37 x 23 picture in both directions, so pixels outside the
        // quad are checked too. At offset (5, 3) the picture ends at column 41 and row 25.
        GpuHarness gpu(48, 40);
        IDirect3DDevice9* device = gpu.Device();
        ASSERT_TRUE(device);
        const int32_t width = 37, height = 23;
        // Noise makes neighbouring texels differ, so a shift or a slight bilinear mix shows up as
        // a mismatch. The fixed seed repeats the same texels on each run.
        const std::vector<uint32_t> texels = RandomTexels(static_cast<size_t>(c.textureWidth) * c.textureHeight, 7);
        Released<IDirect3DTexture9> texture{gpu.MakeTexture(c.textureWidth, c.textureHeight, texels)};
        ASSERT_TRUE(texture.object);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        SetCopyStates(device, c.filter);
        device->SetTexture(0, texture);
        // The end coordinates select only the picture's part of the texture: 37/64 and 23/32 in
        // the larger case, 1 and 1 when the sizes match. With DrawQuad's half-pixel shift, pixel 5
        // of a quad at x = 5 samples u = 0.5/64, the centre of texel 0, so linear filtering gives
        // that texel its full weight.
        gpu.DrawQuad(static_cast<float>(c.x), static_cast<float>(c.y), width, height, 0, 0,
                     static_cast<float>(width) / c.textureWidth, static_cast<float>(height) / c.textureHeight);
        const std::vector<uint32_t> pixels = gpu.ReadTarget();
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 48; ++x) {
                const bool inside = x >= c.x && x < c.x + width && y >= c.y && y < c.y + height;
                // Rows in the texel array are as long as the texture, not the picture. In the
                // 64-wide case pixel (6, 4) takes texel (4 - 3) * 64 + (6 - 5) = 65.
                const uint32_t expected =
                    inside ? texels[static_cast<size_t>(y - c.y) * c.textureWidth + (x - c.x)] : 0xFF000000u;
                ASSERT_EQ(pixels[static_cast<size_t>(y) * 48 + x], expected) << x << "," << y;
            }
    }
}

TEST(DrawingTest, ARenderTextureDrawnIntoComesBackThroughSampling) {
    GpuHarness gpu(32, 32);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    Released<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    Released<IDirect3DSurface9> level, backBuffer;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    // The back buffer is fetched before the switch, because this reference is what allows it to be
    // bound again later.
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);

    // Into the texture: red on the left half, a blue rectangle on the right.
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    const D3DRECT right{8, 0, 16, 8};
    device->Clear(1, &right, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    std::vector<uint32_t> drawn = gpu.ReadTarget();
    // ReadTarget takes its size from the bound surface, so 16 x 8 pixels show that the texture,
    // not the 32 x 32 back buffer, was read.
    ASSERT_EQ(drawn.size(), 16u * 8);
    EXPECT_EQ(drawn[3 * 16 + 2], 0xFFFF0000u);
    EXPECT_EQ(drawn[3 * 16 + 12], 0xFF0000FFu);

    // Back in the back buffer, the texture drawn at (4, 4).
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SetCopyStates(device, D3DTEXF_POINT);
    // The texture is bound for sampling only after the back buffer has replaced it as target.
    // Direct3D 9 does not define reading a texture while it is being drawn into.
    device->SetTexture(0, target);
    gpu.DrawQuad(4, 4, 16, 8, 0, 0, 1, 1);
    const std::vector<uint32_t> pixels = gpu.ReadTarget();
    // The quad covers columns 4 to 19 and rows 4 to 11. These four pixels are its first corner,
    // its last corner, the one just below that and the one just left of the first.
    EXPECT_EQ(pixels[4 * 32 + 4], 0xFFFF0000u);
    EXPECT_EQ(pixels[11 * 32 + 19], 0xFF0000FFu);
    EXPECT_EQ(pixels[12 * 32 + 19], 0xFF000000u);
    EXPECT_EQ(pixels[4 * 32 + 3], 0xFF000000u);
}

TEST(DrawingTest, AMultisampledTargetIsResolvedIntoATextureByStretchRect) {
    GpuHarness gpu(16, 16);
    IDirect3DDevice9* device = gpu.Device();
    ASSERT_TRUE(device);
    Released<IDirect3DSurface9> multisampled, level, backBuffer;
    Released<IDirect3DTexture9> resolved;
    ASSERT_EQ(device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(4), 0, 0,
                                         &multisampled, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &resolved,
                                    nullptr),
              D3D_OK);
    ASSERT_EQ(resolved->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, multisampled), D3D_OK);
    // The harness made its depth buffer without multisampling, and Direct3D 9 wants the depth
    // surface to have the target's sample type, so it is detached before the clear.
    device->SetDepthStencilSurface(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    // Equal sizes and no rectangles make this a plain resolve. A clear gives all samples of a
    // pixel the same colour, so their average must be exactly that colour.
    ASSERT_EQ(device->StretchRect(multisampled, nullptr, level, nullptr, D3DTEXF_POINT), D3D_OK);
    // ReadTarget can only see the bound target, so the resolved level has to be bound before the
    // check.
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    for (uint32_t pixel : gpu.ReadTarget()) ASSERT_EQ(pixel, 0xFF102030u);
    // A multisampled surface cannot be read back directly, nor stretched to another size.
    Released<IDirect3DTexture9> copy;
    Released<IDirect3DSurface9> copyLevel;
    // The copy has the size and format of the multisampled surface and lies in system memory,
    // which leaves the sample count as the reason for the refusal.
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(copy->GetSurfaceLevel(0, &copyLevel), D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(multisampled, copyLevel), D3DERR_CALLFAILED);
    const D3DRECT half{0, 0, 8, 8};
    EXPECT_EQ(device->StretchRect(multisampled, nullptr, level, &half, D3DTEXF_POINT), D3DERR_CALLFAILED);
}

TEST(DrawingTest, PresentHandsTheBackBufferToTheWindowStretchedToItsClientArea) {
    // A multisampled back buffer is resolved first.
    for (uint32_t samples : {0u, 4u}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        GpuHarness gpu(8, 4, samples);
        IDirect3DDevice9* device = gpu.Device();
        ASSERT_TRUE(device);
        const D3DRECT left{0, 0, 4, 4};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        platform::FrameImage frame;
        ASSERT_TRUE(gpu.Window().ReadFrame(frame));
        ASSERT_EQ(frame.width, 8);
        ASSERT_EQ(frame.height, 4);
        // Frame pixels are four bytes each, so index 2 is the red byte of column 0 and 7 * 4 is
        // the blue byte of column 7.
        EXPECT_EQ(frame.pixels[2], 0xFF);     // B, G, R: red at the left
        EXPECT_EQ(frame.pixels[7 * 4], 0xFF); // blue at the right

        // The window grows; the back buffer keeps its size and is stretched over the client area.
        gpu.Window().SetPlacement(platform::WindowRect{0, 0, 16, 8});
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(gpu.Window().ReadFrame(frame));
        ASSERT_EQ(frame.width, 16);
        // Doubling 8 x 4 to 16 x 8 moves the colour border from column 4 to column 8. Columns 1
        // and 14 of row 4 come from back buffer columns 0 and 7, well away from that border.
        EXPECT_EQ(frame.pixels[(4 * 16 + 1) * 4 + 2], 0xFF);
        EXPECT_EQ(frame.pixels[(4 * 16 + 14) * 4], 0xFF);
        // Rectangles and another window are not offered.
        EXPECT_EQ(device->Present(&left, nullptr, nullptr, nullptr), D3DERR_CALLFAILED);
    }
}
