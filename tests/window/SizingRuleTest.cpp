// The sizing rule: minimum size, the view's aspect ratio and the maximum size.
#include "SizingRule.h"

#include <gtest/gtest.h>

namespace {

// The view is 4:3, and the same two numbers serve as the smallest client size the tests accept.
constexpr int32_t kViewWidth = 640;
constexpr int32_t kViewHeight = 480;

SizingLimits Limits() {
    SizingLimits limits;
    // The decoration, 10 by 40, is the difference between the window and its client area. Dragged,
    // ClientWidth and ClientHeight repeat these numbers, so they have to change together.
    limits.decorationWidth = 10;
    limits.decorationHeight = 40;
    limits.screenLeft = 0;
    limits.screenTop = 0;
    // The maximum is measured on the whole window: 1930 by 1120 less the decoration leaves a
    // client area of 1920 by 1080, in which 4:3 can reach 1440 by 1080.
    limits.maxWidth = 1930;
    limits.maxHeight = 1120;
    return limits;
}

// A window at (100, 100) whose client area was dragged to the given size (the desktop
// never drags a window past the maximum size).
SizingRect Dragged(int32_t clientWidth, int32_t clientHeight) {
    return SizingRect{100, 100, 100 + clientWidth + 10, 100 + clientHeight + 40};
}

int32_t ClientWidth(const SizingRect& r) {
    return r.right - r.left - 10;
}
int32_t ClientHeight(const SizingRect& r) {
    return r.bottom - r.top - 40;
}

// Integer division drops the remainder, so the height may come from the width or the width from
// the height, and one match is enough. For 801 x 601 the first test gives 600 and fails, while 601
// * 640 / 480 = 801 passes the second.
bool KeepsAspect(const SizingRect& r) {
    int32_t cw = ClientWidth(r), ch = ClientHeight(r);
    return ch == cw * kViewHeight / kViewWidth || cw == ch * kViewWidth / kViewHeight;
}

struct Drag {
    uint32_t edge;
    int32_t clientWidth;
    int32_t clientHeight;
};

class WindowSizingRuleTest : public testing::TestWithParam<Drag> {};

TEST_P(WindowSizingRuleTest, KeepsAspectMinimumAndMaximum) {
    const Drag drag = GetParam();
    SizingRect rect = Dragged(drag.clientWidth, drag.clientHeight);
    ApplySizingRule(rect, drag.edge, kViewWidth, kViewHeight, Limits());
    EXPECT_TRUE(KeepsAspect(rect)) << ClientWidth(rect) << " x " << ClientHeight(rect);
    EXPECT_GE(ClientWidth(rect), kViewWidth);
    EXPECT_GE(ClientHeight(rect), kViewHeight);
    EXPECT_LE(rect.right - rect.left, Limits().maxWidth);
    EXPECT_LE(rect.bottom - rect.top, Limits().maxHeight);
}

// The loop needs the edge values to be contiguous from Left to BottomRight. The sizes cover a drag
// below the minimum, some that do not divide evenly, and one whose other dimension would pass the
// maximum: 1900 wide asks for a height of 1425, above 1080.
INSTANTIATE_TEST_SUITE_P(EveryEdge, WindowSizingRuleTest, testing::ValuesIn([] {
                             std::vector<Drag> drags;
                             const int32_t sizes[][2] = {{100, 100}, {801, 480},  {640, 601}, {1000, 500},
                                                         {700, 900}, {1900, 500}, {700, 1070}};
                             for (uint32_t edge = sizing_edge::Left; edge <= sizing_edge::BottomRight; ++edge)
                                 for (const auto& size : sizes)
                                     drags.push_back(Drag{edge, size[0], size[1]});
                             return drags;
                         }()));

TEST(WindowSizingRule, TheDraggedDimensionLeadsAndTheOtherFollows) {
    SizingRect right = Dragged(800, 480);
    ApplySizingRule(right, sizing_edge::Right, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(ClientWidth(right), 800);
    EXPECT_EQ(ClientHeight(right), 600);
    EXPECT_EQ(right.top, 100); // the top stays, the bottom moves

    SizingRect bottom = Dragged(640, 600);
    ApplySizingRule(bottom, sizing_edge::Bottom, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(ClientWidth(bottom), 800);
    EXPECT_EQ(bottom.left, 100);

    // A corner: the height for the dragged width (675) is above the dragged height, so
    // the width decides.
    SizingRect corner = Dragged(900, 600);
    ApplySizingRule(corner, sizing_edge::BottomRight, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(ClientWidth(corner), 900);
    EXPECT_EQ(ClientHeight(corner), 675);

    // The top-left corner moves the left and top edges and keeps the bottom-right one.
    SizingRect topLeft{1000, 100, 1000 + 700 + 10, 100 + 900 + 40};
    const SizingRect before = topLeft;
    ApplySizingRule(topLeft, sizing_edge::TopLeft, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(topLeft.right, before.right);
    EXPECT_EQ(topLeft.bottom, before.bottom);
    // 900 * 640 / 480 = 1200 is wider than the 700 dragged, so the height decides and the left
    // edge goes from 1000 to 1710 - 1210 = 500.
    EXPECT_EQ(ClientWidth(topLeft), 1200);
}

TEST(WindowSizingRule, RoundsTowardZero) {
    SizingRect rect = Dragged(641, 480);
    ApplySizingRule(rect, sizing_edge::Right, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(ClientHeight(rect), 480); // 641 * 480 / 640 = 480.75
}

TEST(WindowSizingRule, TooSmallGrowsBackToTheView) {
    SizingRect rect = Dragged(300, 200);
    ApplySizingRule(rect, sizing_edge::TopLeft, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(ClientWidth(rect), kViewWidth);
    EXPECT_EQ(ClientHeight(rect), kViewHeight);
}

TEST(WindowSizingRule, AWindowAboveTheDesktopMovesDown) {
    SizingRect rect{50, -30, 50 + 800 + 10, -30 + 600 + 40};
    // 800 x 600 already has the view's shape, so just the position has to change. The unchanged
    // height shows that the whole window moves by 30; pulling down the top alone would leave 570.
    ApplySizingRule(rect, sizing_edge::Right, kViewWidth, kViewHeight, Limits());
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(ClientHeight(rect), 600);
}

} // namespace
