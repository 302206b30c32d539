// The dash text sprite: where the bar lies, its outline, and sizes and weights it refuses.
#include "DashTextRenderer.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Owns the one reference Render hands out and gives it back when the test leaves scope, so an
// early return from a failed ASSERT leaks nothing. A null surface is allowed. A copy would release
// the same reference twice, so holders are filled in place.
struct SurfaceHolder {
    ISurface* surface = nullptr;
    ~SurfaceHolder() {
        if (surface) surface->Release();
    }
};

class DashText : public ::testing::Test {
  protected:
    DashText() { renderer_.SetInterfaces(libraries_.factory.get(), libraries_.graph.get()); }
    static TextSpriteSettings Settings(float bold, float edge) {
        TextSpriteSettings settings;
        settings.BoldWeight = bold;
        settings.EdgeWeight = edge;
        settings.Color = {250, 120, 10, 255};
        settings.EdgeColor = {5, 60, 200, 255};
        return settings;
    }
    // The four-times canvas of a w x h bar area, as the model sees it.
    static Coverage Bar(int32_t w, int32_t h) {
        Coverage canvas(w * 4, h * 4);
        // For h = 24 the canvas has 96 rows: 96 / 12 = 8 bar rows starting at (96 - 8) / 2 = 44,
        // which shrink to pixel rows 11 and 12. At h = 1 the division gives 0, and the floor of
        // one row keeps a bar.
        const int32_t rows = std::max(1, h * 4 / 12);
        const int32_t first = (h * 4 - rows) / 2;
        for (int32_t y = first; y < first + rows; ++y)
            for (int32_t x = 0; x < w * 4; ++x)
                canvas.at(x, y) = 255;
        return canvas;
    }

    TextLibraries libraries_;
    DashTextRenderer renderer_;
};

TEST_F(DashText, PlainBarsAreTwoOpaqueRowsInTheMiddle) {
    // NaN and negative weights must draw exactly like 0; -0.5 matters because its ceiling is 0,
    // not -1.
    for (const auto& [bold, edge] : {std::pair{0.0f, 0.0f}, {NAN, NAN}, {-3.0f, -1.0f}, {-0.5f, 0.0f}}) {
        SurfaceHolder dash{renderer_.Render(100, 24, Settings(bold, edge))};
        ASSERT_NE(dash.surface, nullptr);
        ASSERT_EQ(dash.surface->Width(), 100);
        ASSERT_EQ(dash.surface->Height(), 24);
        const std::vector<uint32_t> pixels = PixelsOf(dash.surface);
        // Transparent pixels keep the text colour under alpha 0, so the whole word is compared.
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 100; ++x)
                ASSERT_EQ(pixels[size_t(y * 100 + x)], y == 11 || y == 12 ? 0xFFFA780Au : 0x00FA780Au)
                    << "bold " << bold << " edge " << edge << " at " << x << ", " << y;
    }
}

TEST_F(DashText, WeightsWidenTheBarInsideTheGivenSize) {
    const struct {
        float bold, edge;
    } cases[] = {{0, 2}, {1, 2}, {2, 0}, {0.5f, 1.5f}, {3, 1}};
    for (const auto& c : cases) {
        const TextSpriteSettings settings = Settings(c.bold, c.edge);
        SurfaceHolder dash{renderer_.Render(100, 24, settings)};
        ASSERT_NE(dash.surface, nullptr);
        // Weights 0.5 and 1.5 round up to 1 and 2, so the margin is 2 and the bar area is 96 x 20
        // while the sprite stays 100 x 24.
        const int32_t bold = int32_t(std::ceil(c.bold)), edge = int32_t(std::ceil(c.edge));
        const int32_t margin = std::max(bold, edge);
        EXPECT_EQ(PixelsOf(dash.surface),
                  ModelTextSprite(Bar(100 - 2 * margin, 24 - 2 * margin), settings, bold, c.bold, edge, c.edge))
            << "bold " << c.bold << " edge " << c.edge;
    }
}

TEST_F(DashText, SizesAndWeightsItCannotDrawFailAtOnce) {
    // 1073741823.0f is stored as 1073741824, so twice that margin no longer fits in int32_t.
    const struct {
        int32_t width, height;
        float bold, edge;
    } cases[] = {
        {100, 4, 0, 2},    // the height is twice the margin
        {4, 24, 2, 0},
        {100, 0, 0, 0},
        {0, 24, 0, 0},
        {-100, 24, 0, 0},
        {1 << 30, 1 << 30, 0, 0},
        {100, 24, 1e30f, 0},
        {100, 24, 0, 1e30f},
        {100, 24, INFINITY, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, 1e30f, 0},
        {0x7FFFFFFF, 0x7FFFFFFF, 1073741823.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderer_.Render(c.width, c.height, Settings(c.bold, c.edge)), nullptr)
            << c.width << " x " << c.height << " bold " << c.bold << " edge " << c.edge;
    // Twice the margin is 4, which leaves a bar area of 1 x 1.
    SurfaceHolder smallest{renderer_.Render(5, 5, Settings(0, 2))};
    EXPECT_NE(smallest.surface, nullptr);
}

} // namespace
