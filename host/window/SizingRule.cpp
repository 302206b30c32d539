// The sizing rule of the main window: aspect ratio, minimum size and maximum size.
#include "SizingRule.h"

namespace {

// Fits a dragged window rectangle to the view, working on the caller's rectangle in outer window
// edges. Apply first shifts the window inside the screen's top and left bounds, then grows the
// client area to at least the view size, and only then derives one dimension from the other. The
// dragged edge decides which dimension follows, while a corner takes whichever result is larger.
// LimitHeight and LimitWidth come after that step, because they rely on a rectangle that already
// has the view's ratio.
enum class Side { Left, Right, Top, Bottom };

class Sizer {
  public:
    Sizer(SizingRect& rect, int32_t viewWidth, int32_t viewHeight, const SizingLimits& limits)
        : r_(rect), w_(viewWidth), h_(viewHeight), limits_(limits) {}

    void Apply(uint32_t edge) {
        ClampTop();
        ClampLeft();
        int32_t cw = r_.right - r_.left - limits_.decorationWidth;
        int32_t ch = r_.bottom - r_.top - limits_.decorationHeight;
        bool dragsLeft =
            edge == sizing_edge::Left || edge == sizing_edge::TopLeft || edge == sizing_edge::BottomLeft;
        bool dragsTop =
            edge == sizing_edge::Top || edge == sizing_edge::TopLeft || edge == sizing_edge::TopRight;
        // The missing width is added on the dragged side, so the opposite edge stays put. With a
        // view 800 wide and a client width of 700, a left drag lowers left by 100; other drags
        // raise right by 100.
        if (cw < w_) {
            if (dragsLeft)
                r_.left -= w_ - cw;
            else
                r_.right += w_ - cw;
            cw = w_;
        }
        if (ch < h_) {
            if (dragsTop)
                r_.top -= h_ - ch;
            else
                r_.bottom += h_ - ch;
            ch = h_;
        }
        const int32_t nh = HeightFor(cw);
        const int32_t nw = WidthFor(ch);
        // At a corner the client area grows to the ratio and does not shrink, which keeps the
        // minimum size. For an 800 x 600 view, 1000 x 700 gives nh 750, so the height grows to
        // 750; 1000 x 800 also gives 750, so the width grows to nw, 1066.
        const bool widthDecides = nh >= ch;
        switch (edge) {
        case sizing_edge::Left:
        case sizing_edge::Right:
            // The change may be negative: the height follows the width both ways. As cw is at
            // least w_ here, nh is at least h_.
            r_.bottom += nh - ch;
            LimitHeight(nh, cw, edge == sizing_edge::Left ? Side::Left : Side::Right, Side::Top);
            break;
        case sizing_edge::Top:
        case sizing_edge::Bottom:
            r_.right += nw - cw;
            LimitWidth(nw, ch, edge == sizing_edge::Top ? Side::Top : Side::Bottom, Side::Left);
            break;
        case sizing_edge::TopLeft:
            if (widthDecides) {
                r_.top += ch - nh;
                LimitHeight(nh, cw, Side::Left, Side::Bottom);
                // Deriving the height may have pushed the top above the screen again, so the
                // window is shifted down once more.
                ClampTop();
            } else {
                r_.left += cw - nw;
                LimitWidth(nw, ch, Side::Top, Side::Right);
                ClampLeft();
            }
            break;
        case sizing_edge::TopRight:
            if (widthDecides) {
                r_.top += ch - nh;
                LimitHeight(nh, cw, Side::Right, Side::Bottom);
                ClampTop();
            } else {
                r_.right += nw - cw;
                LimitWidth(nw, ch, Side::Top, Side::Left);
            }
            break;
        case sizing_edge::BottomLeft:
            if (widthDecides) {
                r_.bottom += nh - ch;
                LimitHeight(nh, cw, Side::Left, Side::Top);
            } else {
                r_.left += cw - nw;
                LimitWidth(nw, ch, Side::Bottom, Side::Right);
                ClampLeft();
            }
            break;
        case sizing_edge::BottomRight:
            if (widthDecides) {
                r_.bottom += nh - ch;
                LimitHeight(nh, cw, Side::Right, Side::Top);
            } else {
                r_.right += nw - cw;
                LimitWidth(nw, ch, Side::Bottom, Side::Left);
            }
            break;
        default:
            break;
        }
    }

  private:
    int32_t HeightFor(int32_t clientWidth) const {
        // The product is taken in 64 bits so that it cannot overflow, and the quotient is cut:
        // 1001 wide at 800 x 600 gives 750.
        return static_cast<int32_t>(int64_t{clientWidth} * h_ / w_);
    }
    int32_t WidthFor(int32_t clientHeight) const {
        return static_cast<int32_t>(int64_t{clientHeight} * w_ / h_);
    }

    void ClampTop() {
        if (r_.top >= limits_.screenTop) return;
        // Bottom moves first, while r_.top still holds the old value; the height is unchanged.
        r_.bottom += limits_.screenTop - r_.top;
        r_.top = limits_.screenTop;
    }

    void ClampLeft() {
        if (r_.left >= limits_.screenLeft) return;
        r_.right += limits_.screenLeft - r_.left;
        r_.left = limits_.screenLeft;
    }

    // A window taller than the maximum: the height becomes the maximum on the kept edge's
    // side, and the moving side edge narrows the client area to match.
    void LimitHeight(int32_t clientHeight, int32_t clientWidth, Side moving, Side kept) {
        int32_t windowHeight = r_.bottom - r_.top;
        if (limits_.maxHeight >= windowHeight) return;
        // The bracket is the client height left once the outer height is cut to the maximum. For
        // an 800 x 600 view, a client area of 1600 x 1200, an outer height of 1239 and a maximum
        // of 1000, it is 961, so the width becomes 1281 and the moving edge goes in by 319.
        int32_t width =
            static_cast<int32_t>(int64_t{w_} * (clientHeight + limits_.maxHeight - windowHeight) / h_);
        if (moving == Side::Left)
            r_.left += clientWidth - width;
        else
            r_.right += width - clientWidth;
        if (kept == Side::Top)
            r_.bottom = r_.top + limits_.maxHeight;
        else
            r_.top = r_.bottom - limits_.maxHeight;
    }

    void LimitWidth(int32_t clientWidth, int32_t clientHeight, Side moving, Side kept) {
        int32_t windowWidth = r_.right - r_.left;
        if (limits_.maxWidth >= windowWidth) return;
        int32_t height =
            static_cast<int32_t>(int64_t{h_} * (clientWidth + limits_.maxWidth - windowWidth) / w_);
        if (moving == Side::Top)
            r_.top += clientHeight - height;
        else
            r_.bottom += height - clientHeight;
        if (kept == Side::Left)
            r_.right = r_.left + limits_.maxWidth;
        else
            r_.left = r_.right - limits_.maxWidth;
    }

    SizingRect& r_;
    int32_t w_;
    int32_t h_;
    const SizingLimits& limits_;
};

} // namespace

void ApplySizingRule(SizingRect& rect, uint32_t edge, int32_t viewWidth, int32_t viewHeight,
                     const SizingLimits& limits) {
    Sizer(rect, viewWidth, viewHeight, limits).Apply(edge);
}
