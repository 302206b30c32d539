// CSurface8bpp: the canvas and its widening by discs.
#include "Surface8bpp.h"

#include "TextLimits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

bool CSurface8bpp::Create(int64_t width, int64_t height) {
    Free();
    return plane_.Create(width, height);
}

bool CSurface8bpp::Prepare(int64_t w, int64_t h, int64_t margin) {
    if (w > kMaxTextBufferBytes || h > kMaxTextBufferBytes || margin > kMaxTextBufferBytes ||
        margin < -kMaxTextBufferBytes)
        return false;
    const int64_t width = (w + 2 * margin) * 4;
    const int64_t height = (h + 2 * margin) * 4;
    if (width <= 0 || height <= 0) return false;
    if ((plane_.Width() < width || plane_.Height() < height) && !Create(width, height)) return false;
    for (int32_t y = 0; y < static_cast<int32_t>(height); ++y)
        std::memset(plane_.Address(0, y), 0, static_cast<size_t>(width));
    usedWidth_ = static_cast<int32_t>(width);
    usedHeight_ = static_cast<int32_t>(height);
    margin_ = margin;
    return true;
}

namespace {

// For each canvas column, how many rows above and below their centre row the discs of one
// source row reach there (-1: none), from the distance to the row's nearest ink; the
// centres lie s columns right of their source columns. False for a row without ink.
bool ReachOfRow(const uint8_t* row, int32_t columns, int32_t s, int32_t width, const int32_t* rowsReached,
                int32_t* nearest, int16_t* reach) {
    const int32_t far = s + 1; // beyond every disc
    // Left to right: the distance to the nearest ink at or left of each column.
    bool ink = false;
    int32_t last = INT32_MIN / 2; // a source column, far to the left
    for (int32_t x = 0; x < s; ++x)
        nearest[x] = far;
    for (int32_t c = 0; c < columns; ++c) {
        if (row[c]) {
            last = c;
            ink = true;
        }
        nearest[c + s] = std::min(c - last, far);
    }
    if (!ink) return false;
    for (int32_t x = s + columns; x < width; ++x)
        nearest[x] = std::min(x - s - last, far);
    // Right to left: the nearer of that and the nearest ink at or right of each column.
    int32_t next = INT32_MAX / 2;
    for (int32_t x = width - 1; x >= s + columns; --x)
        reach[x] = static_cast<int16_t>(rowsReached[nearest[x]]);
    for (int32_t c = columns - 1; c >= 0; --c) {
        if (row[c]) next = c;
        reach[c + s] = static_cast<int16_t>(rowsReached[std::min(nearest[c + s], next - c)]);
    }
    for (int32_t x = s - 1; x >= 0; --x)
        reach[x] = static_cast<int16_t>(rowsReached[std::min(far, next + s - x)]);
    return true;
}

} // namespace

// A canvas pixel is ink when some source pixel's disc covers it. With the disc kept as
// one run per row, that splits in two: along a row, a source row reaches a column when its
// nearest ink is within the run's half width; down a column, the rows a centre reaches
// form one interval round it, as long as the horizontal distance allows. So each source
// row gives every column the number of rows its disc reaches there, and two sweeps (down
// and up) keep per column the furthest row reached so far.
bool CSurface8bpp::Widen(ISurface* source, float radius) {
    if (!plane_.HasBuffer() || !source || !(radius >= 0.0f) || source->BitsPerPixel() != 8) return false;
    const uint8_t* sourceBytes = source->PixelAddress(0, 0);
    if (!sourceBytes) return false;
    const double reachPixels = std::ceil(static_cast<double>(radius)) * 4.0;
    // No disc fits the used area: there is nothing to stamp.
    if (2.0 * reachPixels >= usedWidth_ || 2.0 * reachPixels >= usedHeight_) return true;
    const int32_t s = static_cast<int32_t>(reachPixels);
    stamp_.Build(radius, s);

    const int32_t columns = std::min(usedWidth_ - 2 * s, source->Width());
    const int32_t rows = std::min(usedHeight_ - 2 * s, source->Height());
    if (columns <= 0 || rows <= 0) return true;
    const int64_t sourcePitch = source->Pitch();

    // rowsReached[d]: how far above and below its centre a disc reaches at horizontal
    // distance d, -1 when not at all; d = s + 1 stands for "no ink near".
    std::vector<int32_t> rowsReached(static_cast<size_t>(s) + 2, -1);
    // Runs narrow away from the middle row: the distances only row dy still reaches are
    // those beyond the next row's half width.
    for (int32_t dy = 0; dy <= s; ++dy) {
        const int32_t nextHalfWidth = dy < s ? stamp_.HalfWidth(dy + 1) : -1;
        for (int32_t d = nextHalfWidth + 1; d <= stamp_.HalfWidth(dy); ++d)
            rowsReached[d] = dy;
    }

    const int32_t width = usedWidth_;
    // A source row's reach per column is worked out once when the scratch for all rows
    // stays within the bound (reaches fit 16 bits: a disc that fits such a canvas has s
    // below 4096), else again on the way up.
    const bool keep = int64_t{rows} * width * 2 <= kMaxTextBufferBytes;
    std::vector<int16_t> kept(keep ? static_cast<size_t>(rows) * width : 0);
    std::vector<int16_t> scratch(static_cast<size_t>(width));
    std::vector<int32_t> nearest(static_cast<size_t>(width));
    std::vector<uint8_t> inked(static_cast<size_t>(rows), 0);
    auto reachOfRow = [&](int32_t y, bool downward) -> const int16_t* {
        int16_t* reach = keep ? kept.data() + static_cast<size_t>(y) * width : scratch.data();
        if (downward || !keep)
            inked[y] = ReachOfRow(sourceBytes + y * sourcePitch, columns, s, width, rowsReached.data(),
                                  nearest.data(), reach);
        return inked[y] ? reach : nullptr;
    };

    // Downward: discs centred on or above the row reach it when centre + reach >= row.
    std::vector<int32_t> furthest(static_cast<size_t>(width), -1);
    for (int32_t y = 0; y < usedHeight_; ++y) {
        const int32_t sourceRow = y - s;
        if (sourceRow >= 0 && sourceRow < rows)
            if (const int16_t* reach = reachOfRow(sourceRow, true))
                for (int32_t x = 0; x < width; ++x)
                    furthest[x] = std::max(furthest[x], y + reach[x]);
        uint8_t* out = plane_.Address(0, y);
        for (int32_t x = 0; x < width; ++x)
            out[x] = furthest[x] >= y ? 255 : out[x];
    }
    // Upward: discs centred on or below the row reach it when centre - reach <= row.
    std::fill(furthest.begin(), furthest.end(), INT32_MAX);
    for (int32_t y = usedHeight_ - 1; y >= 0; --y) {
        const int32_t sourceRow = y - s;
        if (sourceRow >= 0 && sourceRow < rows)
            if (const int16_t* reach = reachOfRow(sourceRow, false))
                for (int32_t x = 0; x < width; ++x)
                    furthest[x] = std::min(furthest[x], y - reach[x]);
        uint8_t* out = plane_.Address(0, y);
        for (int32_t x = 0; x < width; ++x)
            out[x] = furthest[x] <= y ? 255 : out[x];
    }
    return true;
}

int32_t CSurface8bpp::Release() {
    if (references_ > 0 && --references_ == 0) Free();
    return references_;
}

void CSurface8bpp::Free() {
    plane_.Free();
    usedWidth_ = usedHeight_ = 0;
}
