// Presentation of the main surface on a headless window: 1:1, centred, black around it.
#include "CMainSurface.h"
#include "FrameCheck.h"
#include "ScreenPresenter.h"

#include "WindowBackend.h"

#include <gtest/gtest.h>

namespace {

using window_test::CheckCentredPattern;
using window_test::FrameView;

// Presents an 8 by 6 test picture on headless windows of different sizes and compares the frame
// the backend then holds. Each test calls Open first, since until then surface, presenter and
// backend are not connected. Surface updates travel through the owner link to the presenter and on
// to the backend, while some tests call the presenter directly.
class WindowPresenter : public testing::Test {
  protected:
    void Open(int32_t clientWidth, int32_t clientHeight) {
        backend_ = platform::CreateWindowBackend("headless");
        ASSERT_TRUE(backend_ && backend_->Create("test", clientWidth, clientHeight));
        ASSERT_TRUE(surface_.Dib().Create(8, 6));
        window_test::DrawPattern(surface_.PixelAddress(0, 0), surface_.Pitch(), 8, 6);
        presenter_.SetSurface(&surface_);
        presenter_.SetBackend(backend_.get());
        presenter_.SetTargetSize(clientWidth, clientHeight);
        // Linked last, when the presenter already has its surface, backend and size, so an update
        // cannot reach it half set up.
        surface_.SetOwner(&presenter_, nullptr);
    }

    // An empty string means the frame matches. The origin is where surface pixel (0, 0) lies in
    // the client area, and is negative when the picture is cropped.
    std::string Check(int32_t originX, int32_t originY) {
        platform::FrameImage frame;
        if (!backend_->ReadFrame(frame)) return "no frame";
        return CheckCentredPattern(
            FrameView{frame.pixels.data(), frame.width, frame.height, frame.width * 4, 4}, 8, 6, originX,
            originY);
    }

    std::unique_ptr<platform::WindowBackend> backend_;
    CMainSurface surface_;
    ScreenPresenter presenter_;
};

TEST_F(WindowPresenter, CentresTheSurfaceOnBlack) {
    Open(13, 11);
    surface_.Update(0, 0, 8, 6);
    EXPECT_TRUE(surface_.GetLastUpdateResult());
    EXPECT_EQ(Check(2, 2), ""); // (13 - 8) / 2 and (11 - 6) / 2, rounded toward zero
}

TEST_F(WindowPresenter, CropsBothSidesOfASmallerClientArea) {
    Open(6, 4);
    surface_.Update(0, 0, 8, 6);
    // (6 - 8) / 2 and (4 - 6) / 2 are both -1: one column or row is lost on each side.
    EXPECT_EQ(Check(-1, -1), "");
}

TEST_F(WindowPresenter, AnUpdateCopiesOnlyItsRectangle) {
    Open(8, 6);
    surface_.Update(0, 0, 8, 6);
    surface_.PixelAddress(1, 1)[0] ^= 0xFF; // outside the rectangle below
    surface_.PixelAddress(5, 4)[0] ^= 0xFF;
    // Covers columns 4 to 5 and rows 3 to 4, so the changed pixel (5, 4) is its last one and (1,
    // 1) lies outside.
    surface_.Update(4, 3, 2, 2);
    platform::FrameImage frame;
    ASSERT_TRUE(backend_->ReadFrame(frame));
    EXPECT_EQ(frame.pixels[(4 * 8 + 5) * 4], surface_.PixelAddress(5, 4)[0]);
    EXPECT_NE(frame.pixels[(1 * 8 + 1) * 4], surface_.PixelAddress(1, 1)[0]);
}

TEST_F(WindowPresenter, NothingToDrawStillSucceeds) {
    Open(8, 6);
    presenter_.SetSuspended(true);
    EXPECT_TRUE(presenter_.Present(0, 0, 8, 6, 0));
    presenter_.SetSuspended(false);
    EXPECT_TRUE(presenter_.Present(0, 0, 0, 6, 0));
    // An origin beyond the 8 by 6 frame leaves no picture to expect, so every pixel is compared
    // with black.
    EXPECT_EQ(Check(100, 100), ""); // still all black
}

TEST_F(WindowPresenter, MapsPointsAroundTheCentredPicture) {
    Open(20, 10);
    int32_t x = 0, y = 0;
    // The origin is ((20 - 8) / 2, (10 - 6) / 2) = (6, 2), so client columns 6 to 13 belong to the
    // picture and 14 is the first one past it.
    EXPECT_TRUE(presenter_.ClientToSurface(6, 2, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(presenter_.ClientToSurface(13, 7, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(presenter_.ClientToSurface(5, 2, x, y)); // the left border
    EXPECT_FALSE(presenter_.ClientToSurface(14, 2, x, y));
    EXPECT_TRUE(presenter_.SurfaceToClient(-50, 90, x, y)); // never refused
    EXPECT_EQ(x, -44);
    EXPECT_EQ(y, 92);
}

} // namespace
