// The device options and the rebuild a change asks for.
#include "CDXOption.h"

#include "CDXSystem.h"
#include "ScreenPresenter.h"

#include "ErrorBox.h"

#include "Encoding.h"

// Stores a changed option before the rebuild, because the device system reads the options back
// through GetOption while it makes the device. Presentation is suspended and the renderer's
// resources are released before the device goes. The suspension ends even when the rebuild fails.
bool CDXOption::SetOption(int32_t index, int32_t value) {
    if (index != 0 && index != 1) return false;
    int32_t& stored = index == 0 ? antialias_ : verticalSync_;
    if (stored == value) return true;
    stored = value;
    if (presenter_) {
        presenter_->SetSuspended(true);
        presenter_->GetRenderer().Release();
    }
    bool rebuilt = true;
    if (system_ && system_->HasDevice()) {
        system_->ReleaseDevice();
        rebuilt = system_->RecreateDevice();
        if (!rebuilt) ErrorBox("%s", platform::SystemText("Direct3Dの再構築に失敗しました"));
    }
    if (presenter_) presenter_->SetSuspended(false);
    return rebuilt;
}

bool CDXOption::GetOption(int32_t index, int32_t* value) {
    if ((index != 0 && index != 1) || !value) return false;
    *value = index == 0 ? antialias_ : verticalSync_;
    return true;
}
