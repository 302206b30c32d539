// A 32-bit test surface whose pixel plane lies flush against an inaccessible page, with
// poisoned row padding, and which logs every query made of it.
#pragma once

#include "ISurface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CheckedSurface final : public ISurface {
  public:
    // Which end of the plane touches the inaccessible page.
    enum class Guard { AfterPlane, BeforePlane };
    static constexpr uint32_t kPadding = 0xA55AC33Cu;

    CheckedSurface(int32_t width, int32_t height, bool hasAlpha, Guard guard = Guard::AfterPlane,
                   int32_t paddingPixels = 3);
    ~CheckedSurface();
    CheckedSurface(const CheckedSurface&) = delete;
    CheckedSurface& operator=(const CheckedSurface&) = delete;

    int32_t PlaneWidth() const { return width_; }
    int32_t PlaneHeight() const { return height_; }
    uint32_t& At(int32_t x, int32_t y);
    uint32_t At(int32_t x, int32_t y) const;
    // The pixels row by row, without padding.
    std::vector<uint32_t> Pixels() const;
    void SetPixels(const std::vector<uint32_t>& pixels);
    bool PaddingIntact() const;

    const std::vector<std::string>& Queries() const { return queries_; }
    void ClearQueries() { queries_.clear(); }

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    uint8_t* PixelAddress(int32_t x, int32_t y) override;
    uint8_t* AlphaAddress(int32_t x, int32_t y) override;
    int32_t Width() override;
    int32_t Height() override;
    int32_t BitsPerPixel() override;
    int32_t Pitch() override;
    int32_t AlphaPitch() override;
    bool HasPixel() override;
    bool HasAlpha() override;

  private:
    int32_t width_, height_, pitch_;
    bool hasAlpha_;
    uint8_t* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    uint8_t* plane_ = nullptr;
    std::vector<std::string> queries_;
};
