// DiscStamp: the disc that widening puts around every ink pixel, kept as one span per row.
#pragma once

#include <cstdint>
#include <vector>

// The disc of a radius r (in pixels of the shrunk sprite) on the four-times canvas: a
// square of side 2s + 1 with s = 4 x ceil(r), whose byte (i, j) is ink when 4r is at least
// the float distance sqrt((i - s)^2 + (j - s)^2). Each row of such a disc is one run of
// ink centred on the middle column, so it is kept as that run's half width per row.
class DiscStamp {
  public:
    // Builds the disc for `radius` (>= 0) unless it is already the one built; `reach` is
    // s, given by the caller who has checked it against the canvas.
    void Build(float radius, int32_t reach);

    int32_t Reach() const { return reach_; }
    // Half width of the run `rowsFromCentre` rows above or below the middle (0..s); -1
    // when that row holds no ink.
    int32_t HalfWidth(int32_t rowsFromCentre) const { return halfWidths_[rowsFromCentre]; }

  private:
    bool built_ = false;
    float radius_ = 0.0f;
    int32_t reach_ = 0;
    std::vector<int32_t> halfWidths_;
};
