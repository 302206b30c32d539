// SizingRule: how a dragged window rectangle keeps the view's aspect ratio and limits.
#pragma once

#include "WindowMessages.h"

#include <cstdint>

struct SizingLimits {
    int32_t decorationWidth = 0;  // outer width minus client width
    int32_t decorationHeight = 0; // outer height minus client height
    int32_t screenLeft = 0;       // no edge goes left of or above the desktop's origin
    int32_t screenTop = 0;
    int32_t maxWidth = 0; // the largest outer size the window may take
    int32_t maxHeight = 0;
};

// Changes the rectangle in place for the dragged edge (sizing_edge) so that the client
// area is at least viewWidth x viewHeight, has the view's aspect ratio (to integer
// rounding) and fits the maximum size. The view size must be above 0.
void ApplySizingRule(SizingRect& rect, uint32_t edge, int32_t viewWidth, int32_t viewHeight,
                     const SizingLimits& limits);
