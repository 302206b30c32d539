// The presenter with a device: when the device is wanted, which path draws a frame, a
// failed build falling back to the plain copy for good, device recovery, point mapping
// on the magnified picture and the read-back for screenshots.
#include "GpuRig.h"

#include "FrameCheck.h"
#include "Pattern.h"

#include "CMainSurface.h"
#include "ScreenPresenter.h"

#include <gmock/gmock.h>

namespace {

using gpu_test::ScriptedListener;
using testing::ElementsAre;

// Ties an 8 x 6 surface holding a known pattern to a presenter, and the presenter to the rig's
// window, system and options. A frame then ends either in the fake device's call log or in the
// headless window's pixels, and the tests tell the path by which of the two shows it.
class GpuPresenter : public gpu_test::GpuRig {
  protected:
    GpuPresenter() {
        EXPECT_TRUE(surface.Dib().Create(8, 6));
        window_test::DrawPattern(surface.PixelAddress(0, 0), surface.Pitch(), 8, 6);
        presenter.SetSurface(&surface);
        presenter.SetBackend(window.get());
        presenter.SetDXSystem(&system);
        options.SetPresenter(&presenter);
        surface.SetOwner(&presenter, &filterMode);
    }
    // Runs while the rig's world, factory and system still exist, so what the renderer holds on
    // the fake device is given back before they go.
    ~GpuPresenter() override { presenter.GetRenderer().Release(); }

    // Presents the whole surface in a client area of the size.
    bool PresentAt(int32_t width, int32_t height) {
        window->SetPlacement(platform::WindowRect{0, 0, width, height});
        presenter.SetTargetSize(width, height);
        // Emptied after the sizing and just before the frame, so every count or list read after
        // this call covers that one frame and not the setup or earlier frames.
        world.calls.clear();
        told.clear();
        return presenter.Present(0, 0, 8, 6, filterMode);
    }
    // Gives back the checker's text rather than a bool, so that a failed expectation prints what
    // was wrong with the copied frame.
    std::string ShownByCopy(int32_t originX, int32_t originY) {
        platform::FrameImage frame;
        if (!window->ReadFrame(frame)) return "no frame";
        return window_test::CheckCentredPattern(
            window_test::FrameView{frame.pixels.data(), frame.width, frame.height, frame.width * 4, 4}, 8, 6, originX,
            originY);
    }

    // The surface is given this address, so the field is declared before it and destroyed after
    // it.
    int32_t filterMode = 0;
    CMainSurface surface;
    ScreenPresenter presenter;
};

TEST_F(GpuPresenter, TheDeviceIsWantedForALargerClientAListenerOrVerticalSyncAndPicksThePath) {
    struct Case {
        const char* what;
        bool listenerWants;
        bool verticalSync;
        int32_t width, height;
        const char* drawn; // the call that shows the path; null for the plain copy
    };
    const Case cases[] = {
        {"the surface's own size", false, false, 8, 6, nullptr},
        {"a smaller client area", false, false, 6, 4, nullptr},
        {"vertical sync", false, true, 8, 6, "SetTexture 0 default"},
        {"a wider client area", false, false, 9, 6, "SetTexture 0 default"},
        {"a listener at 1:1", true, false, 8, 6, "a:draw"},
        {"a magnified listener", true, false, 16, 12, "SetRenderTarget 0 target"},
    };
    for (const Case& c : cases) {
        // Each case must start without a device: one left from the case before would draw the
        // frame even where the plain copy is expected.
        system.DestroyDevice();
        presenter.GetRenderer().Release();
        ScriptedListener& a = Make("a");
        a.wants = c.listenerWants;
        // Added before the option is set and the frame presented, so that its wish to draw is
        // known by then.
        system.AddListener(&a);
        // A listener that draws has made the device for its own resources.
        if (c.listenerWants) system.GetDevice()->Release();
        ASSERT_TRUE(options.SetOption(1, c.verticalSync ? 1 : 0));
        EXPECT_TRUE(PresentAt(c.width, c.height)) << c.what;
        EXPECT_EQ(system.HasDevice(), c.drawn != nullptr) << c.what;
        if (c.drawn) {
            // The two logs are joined because a case may be shown by a device call ("SetTexture 0
            // default") or by a listener's notice ("a:draw").
            std::vector<std::string> seen = world.calls;
            seen.insert(seen.end(), told.begin(), told.end());
            EXPECT_THAT(seen, testing::Contains(c.drawn)) << c.what;
            EXPECT_EQ(world.CountOf("Present"), 1u) << c.what;
        } else {
            // The offset goes negative when the client area is smaller: 6 x 4 gives (-1, -1), the
            // picture staying centred with its edges cut off.
            EXPECT_EQ(ShownByCopy((c.width - 8) / 2, (c.height - 6) / 2), "") << c.what;
        }
        system.RemoveListener(&a);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GpuPresenter, OnceADeviceExistsEveryFrameGoesThroughIt) {
    ASSERT_TRUE(PresentAt(9, 6));
    // 9 columns at the surface's 8:6 shape need 6.75 rows, cut to the 6 available, so the full
    // width is used.
    EXPECT_EQ(presenter.GetRenderer().ScaledWidth(), 9) << "the picture is drawn 9 x 6";
    EXPECT_TRUE(presenter.IsDirect3DActive());
    // At its own size the surface would not ask for a device; the one left from the frame before
    // decides the path.
    ASSERT_TRUE(PresentAt(8, 6));
    EXPECT_EQ(world.CountOf("CreateDevice"), 0u);
    // The space in the prefix keeps SetTextureStageState calls out of the list.
    EXPECT_THAT(world.CallsOf("SetTexture "), ElementsAre("SetTexture 0 default"));
    EXPECT_EQ(world.CountOf("Present"), 1u);
    // A repaint presents the whole surface again through the device.
    const uint32_t frames = surface.FramesPresented();
    presenter.OnPaint();
    EXPECT_EQ(surface.FramesPresented(), frames + 1);
}

TEST_F(GpuPresenter, AFailedBuildLeavesThePlainCopyForTheRestOfTheRun) {
    // Only the first creation fails. The second frame could succeed, so its staying on the copy
    // shows that the fallback is remembered, not met again.
    world.FailOnce("CreateTexture");
    EXPECT_TRUE(PresentAt(10, 8));
    EXPECT_TRUE(presenter.IsGdiFallback());
    EXPECT_THAT(log.Lines(), ElementsAre("\tアップデートテクスチャの作成に失敗しました"));
    EXPECT_EQ(ShownByCopy(1, 1), "") << "the failing frame itself is copied";
    EXPECT_TRUE(PresentAt(10, 8));
    EXPECT_EQ(world.CountOf("CreateTexture"), 0u) << "the device would work now";
    EXPECT_EQ(world.CountOf("Present"), 0u);
    EXPECT_FALSE(presenter.IsDirect3DActive());
}

TEST_F(GpuPresenter, AfterAFailedBuildPointsMapOnThePlainCopyThoughTheRendererKeptItsDevice) {
    world.FailOnce("CreateTexture");
    ASSERT_TRUE(PresentAt(10, 8)); // the copy at (1, 1); the failed build had planned 10 x 7 at (0, 0)
    ASSERT_TRUE(presenter.IsGdiFallback());
    ASSERT_TRUE(presenter.GetRenderer().HasDevice());
    EXPECT_EQ(presenter.GetScaleX(), 1.0f);
    EXPECT_EQ(presenter.GetScaleY(), 1.0f);
    struct Case {
        int32_t clientX, clientY;
        bool onPicture;
        int32_t surfaceX, surfaceY;
    };
    // With the copy at (1, 1), client (8, 6) is surface (7, 5). Points off the picture are still
    // converted here, to (-1, -1) or (8, 6), and only the result says they missed.
    for (const Case& c : {Case{0, 0, false, -1, -1}, Case{1, 1, true, 0, 0}, Case{8, 6, true, 7, 5},
                          Case{9, 7, false, 8, 6}}) {
        // A value no mapping in the table yields, so an output left untouched can be told from one
        // written.
        int32_t x = -7, y = -7;
        EXPECT_EQ(presenter.ClientToSurface(c.clientX, c.clientY, x, y), c.onPicture) << c.clientX;
        EXPECT_EQ(x, c.surfaceX) << c.clientX;
        EXPECT_EQ(y, c.surfaceY) << c.clientX;
    }
}

TEST_F(GpuPresenter, WithoutTheGpuLibraryTheFrameIsCopiedAfterTheMessages) {
    factory.refuse = true;
    EXPECT_TRUE(PresentAt(10, 8));
    EXPECT_THAT(log.Lines(), ElementsAre("\tIDirect3D9の作成に失敗しました", "\tIDirect3DDevice9の取得に失敗しました"));
    EXPECT_TRUE(presenter.IsGdiFallback());
    EXPECT_EQ(ShownByCopy(1, 1), "");
}

TEST_F(GpuPresenter, ALostDeviceIsMadeAnewAndEveryListenerHearsOfTheLossTwice) {
    ScriptedListener &a = Make("a"), &b = Make("b");
    system.AddListener(&a);
    system.AddListener(&b);
    ASSERT_TRUE(PresentAt(16, 12));
    // Answers are taken from the front: lost, then not reset, then D3D_OK once the queue is empty.
    // A single frame passes through both states.
    factory.direct3D->lastDevice->cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    EXPECT_TRUE(PresentAt(16, 12));
    EXPECT_EQ(world.CountOf("CreateDevice"), 1u);
    EXPECT_THAT(told, ElementsAre("a:lost", "b:lost", "a:lost", "b:lost", "a:reset", "b:reset", "a:wants", "b:wants",
                                  "a:wants", "b:wants"));
    EXPECT_EQ(world.CountOf("Present"), 1u) << "the frame is drawn on the new device";

    // A device that cannot be made again fails the frame.
    factory.direct3D->lastDevice->cooperativeLevels = {D3DERR_DEVICENOTRESET};
    // Fails for good, so that no repeated attempt can bring the device back.
    world.FailAlways("CreateDevice");
    surface.Update(0, 0, 8, 6);
    EXPECT_FALSE(surface.GetLastUpdateResult());
}

TEST_F(GpuPresenter, PointsMapThroughTheMagnifiedPictureAndItsBorders) {
    // The height is the limit: 12 rows are twice 6, so the picture is 16 wide and leaves (20 - 16)
    // / 2 = 2 columns at each side.
    ASSERT_TRUE(PresentAt(20, 12)); // 16 x 12 at (2, 0)
    EXPECT_EQ(presenter.GetScaleX(), 2.0f);
    EXPECT_EQ(presenter.GetScaleY(), 2.0f);
    struct Case {
        int32_t clientX, clientY;
        bool onPicture;
        int32_t surfaceX, surfaceY;
    };
    // Client (9, 5) is (9 - 2) / 2 = 3 and 5 / 2 = 2, both cut down. Columns 1 and 18 lie just
    // outside the picture's 2 to 17, and there the outputs keep their -7.
    for (const Case& c : {Case{2, 0, true, 0, 0}, Case{17, 11, true, 7, 5}, Case{9, 5, true, 3, 2},
                          Case{1, 5, false, -7, -7}, Case{18, 5, false, -7, -7}}) {
        int32_t x = -7, y = -7;
        EXPECT_EQ(presenter.ClientToSurface(c.clientX, c.clientY, x, y), c.onPicture) << c.clientX;
        EXPECT_EQ(x, c.surfaceX) << c.clientX;
        EXPECT_EQ(y, c.surfaceY) << c.clientX;
    }
    int32_t clientX = 0, clientY = 0;
    // 7 * 2 + 2 = 16 and 5 * 2 = 10, the top left client pixel of that magnified pixel.
    EXPECT_TRUE(presenter.SurfaceToClient(7, 5, clientX, clientY));
    EXPECT_EQ(clientX, 16);
    EXPECT_EQ(clientY, 10);
    // 9 * 2 + 2 = 20, one past the last client column, 19.
    EXPECT_FALSE(presenter.SurfaceToClient(9, 0, clientX, clientY)) << "beyond the client area";
}

TEST_F(GpuPresenter, AScreenshotReadsTheListenersPictureBackFirst) {
    EXPECT_TRUE(presenter.ReadBackView()) << "no device: the surface holds the picture";
    ScriptedListener& a = Make("a");
    system.AddListener(&a);
    ASSERT_TRUE(PresentAt(9, 6));
    EXPECT_TRUE(presenter.ReadBackView()) << "no listener draws";
    // Still the pattern's own byte, so the call left the surface's pixels alone.
    EXPECT_EQ(surface.PixelAddress(3, 2)[0], 3 * 7 + 1);
    a.wants = true;
    // Set only now because the device is first made by the frame above.
    a.device = factory.direct3D->lastDevice;
    a.colour = 0xFF0A0B0C;
    ASSERT_TRUE(presenter.ReadBackView());
    // The colour is written as A, R, G, B but the bytes lie as B, G, R, A, so byte 0 is 0x0C and
    // byte 2 is 0x0A.
    EXPECT_EQ(surface.PixelAddress(3, 2)[0], 0x0C);
    EXPECT_EQ(surface.PixelAddress(3, 2)[2], 0x0A);
}

TEST_F(GpuPresenter, AnOptionChangeRebuildsTheDeviceAndTheNextFrameTheRenderer) {
    ASSERT_TRUE(PresentAt(16, 12));
    // Joins after the first frame, so its log holds only what the option change tells it.
    ScriptedListener& a = Make("a");
    system.AddListener(&a);
    ASSERT_TRUE(options.SetOption(0, 1));
    EXPECT_THAT(told, ElementsAre("a:lost", "a:reset"));
    EXPECT_FALSE(presenter.GetRenderer().HasDevice()) << "the renderer's resources went";
    EXPECT_TRUE(system.HasDevice());
    EXPECT_TRUE(PresentAt(16, 12));
    EXPECT_TRUE(presenter.GetRenderer().HasDevice());
    // Both belong to the second build, since the log was emptied before this frame.
    EXPECT_EQ(world.CountOf("CreateTexture"), 2u) << "built again";
}

} // namespace
