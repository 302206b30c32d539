// The view exports: transitions, the view mode and offset, the keep-previous-view mode and
// the frame counter.
#include "TamselExports.h"
#include "TheEngine.h"

// Exported calls that drive a transition and set or read view options on the one shared engine.
// Each asks CoreFor for the engine core first, and without one returns false or zero or changes
// nothing. With a core present, a transition call that fails also reports an error through
// ReportArgumentError.
ORBISK_EXPORT bool TRANS_Begin(int32_t nType) {
    EngineCore* core = CoreFor("TRANS_Begin");
    if (!core) return false;
    if (core->BeginTransition(nType)) return true;
    ReportArgumentError("トランジション%d番の開始に失敗しました", nType);
    return false;
}

ORBISK_EXPORT bool TRANS_Update(float rate) {
    // The core only serves as a started-up check here; the frame itself is run by the engine
    // object, not the core.
    if (!CoreFor("TRANS_Update")) return false;
    if (TheEngine().TransitionFrame(rate)) return true;
    // ReportArgumentError converts just the format, so text passed as an argument has to be
    // converted here.
    ReportArgumentError("%s", platform::SystemText("トランジションの更新に失敗しました"));
    return false;
}

ORBISK_EXPORT bool TRANS_End() {
    EngineCore* core = CoreFor("TRANS_End");
    if (!core) return false;
    if (core->EndTransition()) return true;
    ReportArgumentError("%s", platform::SystemText("トランジションの終了に失敗しました"));
    return false;
}

ORBISK_EXPORT bool VIEW_SetMode(int32_t mode) {
    EngineCore* core = CoreFor("VIEW_SetMode");
    // A refused mode gives the same false as a missing core, with no error report.
    return core && core->SetViewMode(mode);
}

ORBISK_EXPORT int32_t VIEW_GetMode() {
    EngineCore* core = CoreFor("VIEW_GetMode");
    return core ? core->viewMode : 0;
}

ORBISK_EXPORT void VIEW_SetOffsetPos(int32_t x, int32_t y) {
    if (EngineCore* core = CoreFor("VIEW_SetOffsetPos")) {
        core->table.viewOffsetX = x;
        core->table.viewOffsetY = y;
    }
}

ORBISK_EXPORT void DX_SetUsePower2Texture(bool use) {
    if (EngineCore* core = CoreFor("DX_SetUsePower2Texture")) core->table.usePower2Texture = use;
}

ORBISK_EXPORT bool DX_GetUsePower2Texture() {
    EngineCore* core = CoreFor("DX_GetUsePower2Texture");
    return core && core->table.usePower2Texture;
}

ORBISK_EXPORT bool KeepPreviousView_SetMode(bool mode) {
    EngineCore* core = CoreFor("KeepPreviousView_SetMode");
    if (!core) return false;
    core->SetKeepPreviousView(mode);
    // True means the core was there, not that the mode is on: passing false also returns true.
    return true;
}

ORBISK_EXPORT bool KeepPreviousView_GetMode() {
    EngineCore* core = CoreFor("KeepPreviousView_GetMode");
    return core && core->keepPreviousView;
}

ORBISK_EXPORT void FPS_SetShow(bool show) {
    if (EngineCore* core = CoreFor("FPS_SetShow")) core->showFps = show;
}

ORBISK_EXPORT bool FPS_GetShow() {
    EngineCore* core = CoreFor("FPS_GetShow");
    return core && core->showFps;
}

ORBISK_EXPORT float FPS_Get() {
    EngineCore* core = CoreFor("FPS_Get");
    // 0.0 is also the answer without a core.
    return core ? core->fpsCounter.fps : 0.0f;
}
