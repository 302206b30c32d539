// The collected text, its Backspace, and the input method's place in client coordinates.
#include "CInputString.h"

#include "Encoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t ClampToInt32(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// A view coordinate on the client area: the scaled value truncated toward zero, then the offset.
int32_t ViewToClient(int32_t value, float scale, int32_t offset) {
    return ClampToInt32(std::trunc(static_cast<double>(scale) * value) + offset);
}

} // namespace

void CInputString::SetFont(int32_t size, const char* face, int32_t weight) {
    fontSize_ = size;
    fontFace_ = face ? face : "";
    fontWeight_ = weight;
    fontSet_ = true;
    // The input method's rectangle carries the font's height.
    if (positionSet_) ApplyCompositionPlace();
}

void CInputString::SetPos(int32_t x, int32_t y) {
    positionX_ = x;
    positionY_ = y;
    positionSet_ = true;
    ApplyCompositionPlace();
}

void CInputString::Begin() {
    active_ = true;
    ClearString();
    ApplyTextInput();
}

void CInputString::End() {
    active_ = false;
    ApplyTextInput();
}

void CInputString::OpenIME() {
    imeOpen_ = true;
    ApplyTextInput();
}

void CInputString::CloseIME() {
    imeOpen_ = false;
    ApplyTextInput();
}

void CInputString::SetBackend(platform::WindowBackend* backend) {
    backend_ = backend;
    ApplyTextInput();
    if (positionSet_) ApplyCompositionPlace();
}

void CInputString::SetViewMapping(int32_t offsetX, int32_t offsetY, float scaleX, float scaleY) {
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    // The font's height and the place both follow the mapping.
    if (positionSet_) ApplyCompositionPlace();
}

void CInputString::Backspace() {
    if (!active_ || text_.empty()) return;
    size_t last = 0;
    for (size_t offset = 0; offset < text_.size(); offset += platform::Cp932CharacterLength(text_, offset))
        last = offset;
    text_.resize(last);
}

void CInputString::ApplyTextInput() {
    if (backend_) backend_->SetTextInput(active_ || imeOpen_);
}

int32_t CInputString::CompositionFontHeight() const {
    if (!fontSet_) return 0;
    // The font's height is the size scaled horizontally, as the composition font always was.
    const double height = -static_cast<double>(fontSize_);
    return ClampToInt32(std::abs(scaleX_ == 1.0f ? height : std::trunc(static_cast<double>(scaleX_) * height)));
}

void CInputString::ApplyCompositionPlace() {
    if (!backend_) return;
    const int32_t height = CompositionFontHeight();
    backend_->SetTextInputRect(platform::WindowRect{ViewToClient(positionX_, scaleX_, offsetX_),
                                                    ViewToClient(positionY_, scaleY_, offsetY_), 0, height});
}
