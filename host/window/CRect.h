// CRect: the rectangle a window hands out through IWindow::GetRect.
#pragma once

#include "IWindow.h"

// Holds a position and a size as four separate numbers that start at 0. The setters store what
// they are given, negative sizes included, and move no window, so the owner must keep them
// current.
class CRect : public IRect {
  public:
    void SetX(int32_t x) override { x_ = x; }
    void SetY(int32_t y) override { y_ = y; }
    void SetWidth(int32_t width) override { width_ = width; }
    void SetHeight(int32_t height) override { height_ = height; }
    int32_t GetX() override { return x_; }
    int32_t GetY() override { return y_; }
    int32_t GetWidth() override { return width_; }
    int32_t GetHeight() override { return height_; }

  private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
