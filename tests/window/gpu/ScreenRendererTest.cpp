// The screen renderer: the picture's size and place, the quads, bilinear against bicubic,
// the drawing paths, their failures, loss and rebuild, and the read-back.
#include "GpuRig.h"
#include "TestSurface.h"

#include "ScreenRenderer.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using gpu_test::ScriptedListener;
using gpu_test::TestSurface;
using testing::ElementsAre;

// The tests build a renderer over a fake device, draw through one of its paths and compare the
// logged calls, sampler states and vertex bytes with values worked out by hand. Build comes first,
// as it makes the device and the resources the drawing paths use. On a loss the renderer lets go
// of its resources before the system releases the device, and takes them back after the system has
// made a new one. This struct is laid over the raw bytes of the drawn buffer, so its field order
// and its 28 bytes must match the renderer's vertex format.
struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The renderer is a member of the derived class, so it is destroyed before the rig and the system
// it was given.
class Renderer : public gpu_test::GpuRig {
  protected:
    Renderer() { renderer.SetDXSystem(&system); }

    // Valid once a Build has made a device. After DestroyDevice and another Build it refers to a
    // different object, so a reference should not be kept across them.
    gpu_test::FakeDevice& Device() { return *factory.direct3D->lastDevice; }
    // The vertices last written into the buffer drawn, as the device saw them.
    std::vector<Vertex> DrawnQuad() {
        // Reads the buffer bound as the stream at the last draw: the scaled quad after
        // DrawSurfaceScaled, the 1:1 quad after DrawSurface.
        std::vector<Vertex> vertices(4);
        std::memcpy(vertices.data(), Device().stream->bytes.data(), sizeof(Vertex) * 4);
        return vertices;
    }
    // 0xFFFFFFFF stands for a state that was not set on this device, which keeps it apart from the
    // real filter values.
    uint32_t SamplerState(D3DSAMPLERSTATETYPE type) {
        const auto found = Device().samplerStates.find(type);
        return found == Device().samplerStates.end() ? 0xFFFFFFFF : found->second;
    }

    ScreenRenderer renderer;
};

TEST(ScreenRendererSizes, ThePictureFillsOneSideKeepingTheAspectAndNeverShrinks) {
    struct Case {
        int32_t surfaceWidth, surfaceHeight, targetWidth, targetHeight, width, height;
    };
    // The smaller scale wins and fractions are cut off: for 1000 x 700 the height decides, 700 *
    // 800 / 600 = 933.3, so 933 x 700. For 801 x 600 the width decides, and 801 * 600 / 800 =
    // 600.75 becomes 600. A target below the surface gives the surface's own size, and an empty
    // surface gives 0 x 0 instead of a division by zero.
    const Case cases[] = {
        {800, 600, 1920, 1080, 1440, 1080}, {800, 600, 801, 600, 801, 600}, {800, 600, 1000, 700, 933, 700},
        {800, 600, 800, 600, 800, 600},     {800, 600, 640, 480, 800, 600}, {800, 600, 1600, 601, 801, 601},
        {0, 0, 100, 100, 0, 0},
    };
    for (const Case& c : cases) {
        const ScaledSize scaled = ComputeScaledSize(c.surfaceWidth, c.surfaceHeight, c.targetWidth, c.targetHeight);
        EXPECT_EQ(scaled.width, c.width) << c.targetWidth << "x" << c.targetHeight;
        EXPECT_EQ(scaled.height, c.height) << c.targetWidth << "x" << c.targetHeight;
    }
    struct Power {
        int32_t n, power;
    };
    // Zero and negative sizes give 1, so the result can be used as a texture size, and an exact
    // power such as 1024 is not doubled.
    for (const Power& p : {Power{-3, 1}, Power{0, 1}, Power{1, 1}, Power{2, 2}, Power{3, 4}, Power{600, 1024},
                           Power{1024, 1024}})
        EXPECT_EQ(PowerOfTwoAtLeast(p.n), p.power) << p.n;
}

TEST_F(Renderer, TheScaledQuadIsCentredOnHalfPixelsAndSamplesOnlyThePicture) {
    TestSurface surface(800, 600);
    ASSERT_TRUE(renderer.Build(false, 1920, 1080, ScreenRenderer::kBilinear, surface));
    EXPECT_EQ(renderer.ScaledWidth(), 1440);
    EXPECT_EQ(renderer.ScaledHeight(), 1080);
    ASSERT_TRUE(renderer.DrawSurfaceScaled());
    const std::vector<Vertex> quad = DrawnQuad();
    // The left edge is (1920 - 1440) / 2 = 240 less half a pixel, because Direct3D 9 puts pixel
    // centres on whole coordinates. The 800 x 600 picture lies in a 1024 x 1024 texture, so u ends
    // at 800 / 1024 and v at 600 / 1024. These floats are exact, which allows the comparison
    // without a tolerance.
    const float x0 = 239.5f, y0 = -0.5f, u = 0.78125f, v = 0.5859375f;
    // Strip order: bottom left, top left, bottom right, top right. The indices used in the later
    // tests rely on it.
    const float expected[4][4] = {{x0, y0 + 1080, 0, v}, {x0, y0, 0, 0}, {x0 + 1440, y0 + 1080, u, v}, {x0 + 1440, y0, u, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i][0]) << i;
        EXPECT_EQ(quad[i].y, expected[i][1]) << i;
        EXPECT_EQ(quad[i].u, expected[i][2]) << i;
        EXPECT_EQ(quad[i].v, expected[i][3]) << i;
        EXPECT_EQ(quad[i].z, 0.5f);
        EXPECT_EQ(quad[i].rhw, 1.0f);
        EXPECT_EQ(quad[i].colour, 0xFFFFFFFFu);
    }
    // At 1:1 the screen quad has the surface's own size from the same corner.
    ASSERT_TRUE(renderer.DrawSurface());
    // The unscaled quad starts at the scaled picture's corner and is not centred by its own size.
    EXPECT_EQ(DrawnQuad()[3].x, x0 + 800);
    EXPECT_EQ(DrawnQuad()[0].y, y0 + 600);

    // A one-pixel-wide picture uses its whole one-texel texture.
    TestSurface thin(1, 3);
    // The texture is 1 x 4 for a 1 x 3 picture, so u runs to 1 and v to 3 / 4.
    ASSERT_TRUE(renderer.Build(false, 2, 6, ScreenRenderer::kBilinear, thin));
    ASSERT_TRUE(renderer.DrawSurfaceScaled());
    EXPECT_EQ(DrawnQuad()[3].u, 1.0f);
    EXPECT_EQ(DrawnQuad()[2].v, 0.75f);
}

TEST_F(Renderer, BicubicNeedsShaderModelThreeAndSendsTheTapsOffsets) {
    struct Case {
        const char* what;
        int32_t mode;
        uint32_t pixelShader;
        uint32_t filter; // min and mag; none set is 0xFFFFFFFF
        bool shaded;
    };
    // Bicubic uses point sampling because the shader weighs the texels itself. Below shader model
    // 3 it falls back to linear without a shader, and a mode that is neither leaves the filters
    // unset.
    const Case cases[] = {
        {"bilinear", 0, D3DPS_VERSION(3, 0), D3DTEXF_LINEAR, false},
        {"bicubic", 1, D3DPS_VERSION(3, 0), D3DTEXF_POINT, true},
        {"bicubic below shader model 3", 1, D3DPS_VERSION(2, 0), D3DTEXF_LINEAR, false},
        {"another mode", 2, D3DPS_VERSION(3, 0), 0xFFFFFFFF, false},
    };
    TestSurface surface(6, 3);
    for (const Case& c : cases) {
        // A new device is needed for each case: the changed caps are then read by Build, and the
        // sampler states start empty, which the last case depends on.
        system.DestroyDevice();
        world.calls.clear();
        factory.direct3D->caps.PixelShaderVersion = c.pixelShader;
        ASSERT_TRUE(renderer.Build(false, 12, 6, c.mode, surface)) << c.what;
        ASSERT_TRUE(renderer.DrawSurfaceScaled()) << c.what;
        EXPECT_EQ(SamplerState(D3DSAMP_MINFILTER), c.filter) << c.what;
        EXPECT_EQ(SamplerState(D3DSAMP_MAGFILTER), c.filter) << c.what;
        EXPECT_EQ(SamplerState(D3DSAMP_MIPFILTER), D3DTEXF_NONE) << c.what;
        EXPECT_EQ(SamplerState(D3DSAMP_ADDRESSU), D3DTADDRESS_CLAMP) << c.what;
        EXPECT_EQ(world.CountOf("CreatePixelShader"), c.shaded ? 1u : 0u) << c.what;
        // The shader is taken off after the draw, or later draws on the same device would go
        // through it.
        const std::vector<std::string> switched =
            c.shaded ? std::vector<std::string>{"SetPixelShader shader", "SetPixelShader null"}
                     : std::vector<std::string>{};
        // The space at the end keeps SetPixelShaderConstantF out of the match.
        EXPECT_EQ(world.CallsOf("SetPixelShader "), switched) << c.what;
    }
    // The last bicubic frame's constants on its 8 x 4 texture: the size, the last texel
    // of the picture, and the sixteen taps from (-1, -1) to (+2, +2) texels.
    system.DestroyDevice();
    world.calls.clear();
    factory.direct3D->caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    ASSERT_TRUE(renderer.Build(false, 12, 6, ScreenRenderer::kBicubic, surface));
    ASSERT_TRUE(renderer.DrawSurfaceScaled());
    const std::vector<std::string> constants = world.CallsOf("SetPixelShaderConstantF");
    // Two registers for the sizes and sixteen for the taps. The last texel is ((6 - 1) / 8, (3 -
    // 1) / 4) = (0.625, 0.5).
    ASSERT_EQ(constants.size(), 18u);
    EXPECT_EQ(constants[0], "SetPixelShaderConstantF 0 8.000000 4.000000 0.000000 0.000000");
    EXPECT_EQ(constants[1], "SetPixelShaderConstantF 1 0.625000 0.500000 0.000000 0.000000");
    // One texel is 1/8 by 1/4, so the tap (-1, -1) is (-0.125, -0.25). The taps run along x first,
    // from register 2 to register 17, which holds (+2, +2).
    EXPECT_EQ(constants[2], "SetPixelShaderConstantF 2 -0.125000 -0.250000 0.000000 0.000000");
    EXPECT_EQ(constants[3], "SetPixelShaderConstantF 3 0.000000 -0.250000 0.000000 0.000000");
    EXPECT_EQ(constants[17], "SetPixelShaderConstantF 17 0.250000 0.500000 0.000000 0.000000");
    // The fallback to linear filtering is silent as well, since the log covers the whole test.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Renderer, APlainFrameUploadsClearsDrawsAndPresentsAndAFailedDrawStillEndsTheScene) {
    TestSurface surface(8, 4);
    ASSERT_TRUE(renderer.Build(false, 8, 4, ScreenRenderer::kBilinear, surface));
    world.calls.clear();
    ASSERT_TRUE(renderer.DrawSurface());
    std::vector<std::string> steps;
    // Narrows the log to the steps whose order matters: the upload comes before the scene, and
    // Present after its end. The clear colour 4278190080 is 0xFF000000, opaque black.
    for (const std::string& call : world.calls)
        for (const char* step : {"UpdateTexture", "Clear", "BeginScene", "SetTexture ", "DrawPrimitive", "EndScene", "Present"})
            if (call.rfind(step, 0) == 0) steps.push_back(call);
    EXPECT_THAT(steps, ElementsAre("UpdateTexture", "Clear 0 3 4278190080", "BeginScene", "SetTexture 0 default",
                                   "DrawPrimitive 5 0 2", "EndScene", "Present"));

    // One failure inside the scene, one after it and one in the upload before it. A scene left
    // open would make the next BeginScene fail, so the frame after each failure is drawn too.
    for (const char* failing : {"DrawPrimitive", "Present", "TextureLock"}) {
        world.FailOnce(failing);
        EXPECT_FALSE(renderer.DrawSurface()) << failing;
        EXPECT_FALSE(Device().inScene) << failing;
        EXPECT_TRUE(renderer.DrawSurface()) << "the next frame draws again after " << failing;
    }
    // In the scaled path the results of Clear, the texture and the draw are not asked for.
    ASSERT_TRUE(renderer.Build(false, 16, 8, ScreenRenderer::kBilinear, surface));
    world.FailOnce("DrawPrimitive");
    world.FailOnce("Clear");
    EXPECT_TRUE(renderer.DrawSurfaceScaled());
}

TEST_F(Renderer, EachFailedBuildStepShowsItsMessage) {
    struct Case {
        const char* failing;
        bool scaleListeners;
        const char* message;
    };
    // The cases with scaleListeners set fail in calls that Build makes for the listeners' render
    // target. Bicubic mode is used so that the shader step is reached. The 8 x 4 in the target's
    // message is 6 x 3 rounded up to powers of two, and the text there holds a backslash and an n,
    // not a line break.
    const Case cases[] = {
        {"CreateTexture", false, "アップデートテクスチャの作成に失敗しました"},
        {"UpdateTexture", false, "テクスチャへのサーフェスのアップロードに失敗しました"},
        {"CreateVertexBuffer", false, "頂点バッファの作成に失敗しました"},
        {"CreatePixelShader", false, "シェーダの読み込みに失敗しました"},
        {"GetAdapterDisplayMode", true, "アダプタモードの取得に失敗しました"},
        {"CheckDeviceFormat", true, "レンダリングターゲットのフォーマットが使用できません"},
        {"CreateDepthStencilSurface", true, "レンダリングターゲットの作成に失敗しました\\n(8 x 4)"},
        {"CreateDevice", false, "IDirect3DDevice9の取得に失敗しました"},
    };
    TestSurface surface(6, 3);
    for (const Case& c : cases) {
        // Without a device Build goes through its steps from the start, CreateDevice included. The
        // failures are cleared because FailAlways would carry over into the next case.
        system.DestroyDevice();
        world.failures.clear();
        world.FailAlways(c.failing);
        EXPECT_FALSE(renderer.Build(c.scaleListeners, 12, 6, ScreenRenderer::kBicubic, surface)) << c.failing;
        EXPECT_EQ(log.Lines().back(), std::string("\t") + c.message) << c.failing;
    }
    // The second vertex buffer has a message of its own.
    system.DestroyDevice();
    world.failures.clear();
    // Lets the first vertex buffer through and fails the second.
    world.FailAfter("CreateVertexBuffer", 1);
    EXPECT_FALSE(renderer.Build(false, 12, 6, ScreenRenderer::kBilinear, surface));
    EXPECT_EQ(log.Lines().back(), "\tスクリーン用頂点バッファの作成に失敗しました");
}

TEST_F(Renderer, MagnifiedListenersDrawIntoTheTargetWhichIsThenDrawnScaled) {
    ScriptedListener& a = Make("a");
    ASSERT_TRUE(system.AddListener(&a));
    TestSurface surface(6, 3);
    ASSERT_TRUE(renderer.Build(true, 12, 6, ScreenRenderer::kBilinear, surface));
    // Set after Build, because there is no device for the listener to draw with before it.
    a.device = &Device();
    world.calls.clear();
    ASSERT_TRUE(renderer.DrawListenersScaled());
    EXPECT_THAT(world.CallsOf("SetRenderTarget"), ElementsAre("SetRenderTarget 0 target", "SetRenderTarget 0 back"));
    // The texture drawn is the target the listeners filled, not the one the surface is uploaded
    // to.
    EXPECT_THAT(world.CallsOf("SetTexture "), ElementsAre("SetTexture 0 target"));
    EXPECT_EQ(Device().renderTarget, Device().backBuffer);
    EXPECT_THAT(told, ElementsAre("a:ready", "a:draw"));

    // A listener that fails: the scene is still ended and presented.
    a.draws = false;
    world.calls.clear();
    EXPECT_FALSE(renderer.DrawListenersScaled());
    EXPECT_FALSE(Device().inScene);
    EXPECT_EQ(world.CountOf("Present"), 1u);
    // After a failed listener the half-drawn target is not put on the screen, although the frame
    // is presented.
    EXPECT_EQ(world.CountOf("SetTexture "), 0u);
    EXPECT_FALSE(renderer.DrawListeners());
    EXPECT_EQ(world.CountOf("Present"), 2u);
    a.ready = false;
    world.calls.clear();
    EXPECT_FALSE(renderer.DrawListeners());
    // The listener still has its drawing set to fail, so the false result alone proves little. The
    // missing BeginScene shows that readiness is asked first.
    EXPECT_EQ(world.CountOf("BeginScene"), 0u) << "nothing begins while a listener is not ready";
}

TEST_F(Renderer, TheListenersPictureIsReadBackIntoTheSurfaceKeepingItsFourthBytes) {
    ScriptedListener& a = Make("a");
    ASSERT_TRUE(system.AddListener(&a));
    TestSurface surface(5, 3);
    ASSERT_TRUE(renderer.Build(false, 5, 3, ScreenRenderer::kBilinear, surface));
    a.device = &Device();
    a.colour = 0x80102030;
    // The pattern gives this byte 83 * 7 + 1 = 582, cut to 70, which differs from the 0x80 the
    // listener draws, so an overwritten fourth byte would show.
    const uint8_t alphaBefore = surface.PixelAddress(4, 2)[3];
    ASSERT_TRUE(renderer.ReadBackListeners());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const uint8_t* pixel = surface.PixelAddress(x, y);
            ASSERT_EQ(pixel[0], 0x30);
            ASSERT_EQ(pixel[1], 0x20);
            ASSERT_EQ(pixel[2], 0x10);
        }
    EXPECT_EQ(surface.PixelAddress(4, 2)[3], alphaBefore);
    EXPECT_EQ(Device().renderTarget, Device().backBuffer);

    struct Case {
        const char* failing;
        int successesFirst;
        const char* message; // null: no message of its own
    };
    // The second number is how many calls succeed first: the read-back's first CreateTexture
    // passes and the one for the system texture fails.
    for (const Case& c : {Case{"GetRenderTargetData", 0, "GetRenderTagetDataに失敗しました"},
                          Case{"CreateTexture", 1, "システムテクスチャの作成に失敗しました"},
                          Case{"CreateDepthStencilSurface", 0, "レンダーターゲットの作成に失敗しました"},
                          Case{"SurfaceLock", 0, nullptr}}) {
        // Black differs from the 0x30 already in the surface, so a write before the failure would
        // be noticed.
        a.colour = 0xFF000000;
        world.failures.clear();
        world.FailAfter(c.failing, c.successesFirst);
        EXPECT_FALSE(renderer.ReadBackListeners()) << c.failing;
        EXPECT_EQ(surface.PixelAddress(0, 0)[0], 0x30) << "the surface is left alone after " << c.failing;
        if (c.message) {
            EXPECT_EQ(log.Lines().back(), std::string("\t") + c.message);
        }
        EXPECT_EQ(Device().renderTarget, Device().backBuffer) << c.failing;
        EXPECT_FALSE(Device().inScene) << c.failing;
    }
    world.failures.clear();
    a.draws = false;
    EXPECT_FALSE(renderer.ReadBackListeners());
    EXPECT_EQ(Device().renderTarget, Device().backBuffer) << "restored after a failed drawing";
}

TEST_F(Renderer, ALostDeviceTakesEveryResourceAndTheNewOneGetsThemBack) {
    TestSurface surface(6, 3);
    ASSERT_TRUE(renderer.Build(true, 12, 6, ScreenRenderer::kBicubic, surface));
    ASSERT_TRUE(renderer.DrawSurfaceScaled());
    const int built = world.liveObjects;
    const size_t textures = world.CountOf("CreateTexture");
    ASSERT_TRUE(renderer.OnDeviceLost());
    EXPECT_FALSE(renderer.HasDevice());
    ASSERT_TRUE(system.ReleaseDevice());
    EXPECT_EQ(world.liveObjects, 1) << "only the factory's object";
    ASSERT_TRUE(system.RecreateDevice());
    ASSERT_TRUE(renderer.OnDeviceReset());
    EXPECT_EQ(world.liveObjects, built);
    // The count doubles, so each texture of the build was made once more and no extra one
    // appeared. IsBuiltFor stays true, and no new Build is needed.
    EXPECT_EQ(world.CountOf("CreateTexture"), 2 * textures);
    EXPECT_EQ(world.CountOf("CreatePixelShader"), 2u);
    EXPECT_TRUE(renderer.IsBuiltFor(true, 12, 6, ScreenRenderer::kBicubic));
    ASSERT_TRUE(renderer.DrawSurfaceScaled());
    // The picture fills the 12 x 6 target, so the right edge is 0 - 0.5 + 12.
    EXPECT_EQ(DrawnQuad()[3].x, 11.5f) << "the quads are filled again";

    // Released as a whole: the sizes of the build stay for the presenter.
    renderer.Release();
    // The kept sizes do not count as built: drawing fails until the next Build.
    EXPECT_FALSE(renderer.IsBuiltFor(true, 12, 6, ScreenRenderer::kBicubic));
    EXPECT_EQ(renderer.ScaledWidth(), 12);
    EXPECT_EQ(renderer.BuiltSurface(), &surface);
    EXPECT_FALSE(renderer.DrawSurface());
    system.DestroyDevice();
    EXPECT_EQ(world.liveObjects, 1);
}

} // namespace
