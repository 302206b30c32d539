// A stand-in for the view-transition library that refuses on request: the operations
// named in TRANSITION_REFUSES ("Begin", "Update", "End", comma-separated) answer false,
// the rest are the real cross-fade's.
#include "CrossFade.h"

#include <cstdlib>
#include <new>
#include <string_view>

namespace {

// The variable is read again at each call, so a change to it takes effect at once. Names must
// match whole and exactly: "Begin, End" refuses Begin but not End, since the blank stays in "
// End". Unset or empty refuses nothing.
bool Refused(std::string_view operation) {
    const char* list = std::getenv("TRANSITION_REFUSES");
    if (!list) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        // At the last name comma is npos, and substr then takes all that is left, so that name is
        // compared before the loop ends.
        if (rest.substr(0, comma) == operation) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

// Owns one reference to inner_, released in the destructor. A refused operation stops at the &&
// and never reaches inner_, whose state therefore stays as it was.
class CRefusingTransition final : public CRefCounted<IViewTransition, CRefusingTransition> {
  public:
    explicit CRefusingTransition(CCrossFade* inner) : inner_(inner) {}
    ~CRefusingTransition() { inner_->Release(); }
    bool Init(int32_t width, int32_t height) override { return inner_->Init(width, height); }
    bool Begin(int32_t number) override { return !Refused("Begin") && inner_->Begin(number); }
    bool End() override { return !Refused("End") && inner_->End(); }
    bool Update(ISurface* target, float rate) override {
        return !Refused("Update") && inner_->Update(target, rate);
    }
    ISurface* GetSceneSurface() override { return inner_->GetSceneSurface(); }
    ISurface* GetBackSceneSurface() override { return inner_->GetBackSceneSurface(); }

  private:
    CCrossFade* inner_;
};

} // namespace

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IViewTransition)) return nullptr;
    CCrossFade* inner = new (std::nothrow) CCrossFade;
    if (!inner) return nullptr;
    auto* standIn = new (std::nothrow) CRefusingTransition(inner);
    // No wrapper exists to release inner, so it is released here and the caller gets null.
    if (!standIn) inner->Release();
    return standIn;
}
