// The click checker's key questions.
#include "SmallServices.h"

namespace {
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyCtrl = 17;
constexpr int32_t kKeyLeftButton = 1;
} // namespace

void CCheckClick::ClearKeyFlags() {
    // Works while disabled too, so old key presses can be discarded before enabling.
    if (input_) input_->ClearKeyFlag();
}

bool CCheckClick::IsClick() {
    // Checking starts disabled, so SetEnable(true) must come first.
    if (!enabled_ || !input_) return false;
    return input_->IsKeyDown(kKeyEnter) || input_->IsKeyDown(kKeyCtrl) || input_->IsKeyDown(kKeyLeftButton);
}
