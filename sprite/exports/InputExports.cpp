// The input exports: key flags, key state, the cursor and the wheel, forwarded to the host.
#include "TamselExports.h"
#include "TheEngine.h"

#include "DebugOutput.h"

namespace {

constexpr int32_t kKeyCtrl = 17;
constexpr int32_t kKeyCount = 256;
// The mouse buttons among the keys: left, right, middle.
constexpr int32_t kMouseButtons[] = {1, 2, 4};

bool IsMouseButton(int32_t key) {
    for (int32_t button : kMouseButtons)
        if (key == button) return true;
    return false;
}

} // namespace

ORBISK_EXPORT bool Mouse_GetPos(int32_t* x, int32_t* y) {
    IInputDevice2* input = TheEngine().InputDevice();
    return input && input->GetCursorPos(x, y);
}

ORBISK_EXPORT void Mouse_ClearWheel() {
    if (IMouseWheel* wheel = TheEngine().MouseWheel()) wheel->Clear();
}

ORBISK_EXPORT void Mouse_GetWheel(int32_t* forward, int32_t* back) {
    IMouseWheel* wheel = TheEngine().MouseWheel();
    if (!wheel) return;
    *forward = wheel->GetForward();
    *back = wheel->GetBack();
}

ORBISK_EXPORT int32_t Key_ClearFlag() {
    if (IInputDevice2* input = TheEngine().InputDevice()) input->ClearKeyFlag();
    return 1;
}

ORBISK_EXPORT void Key_ClearFlagOne(int32_t nKey) {
    IInputDevice2* input = TheEngine().InputDevice();
    if (!input) {
        platform::DebugOutput(platform::SystemText("〓ERROR〓 m_pIInputDevice2=NULL ＠ CPRAX::Key_ClearFlagOne\n"));
        return;
    }
    input->ClearKeyFlagOne(nKey);
}

// Every key but Ctrl, whose flag the message skipping reads.
ORBISK_EXPORT bool Key_ClearFlagNoCtrl() {
    IInputDevice2* input = TheEngine().InputDevice();
    if (!input) {
        platform::DebugOutput(platform::SystemText("〓ERROR〓 m_pIInputDevice2=NULL ＠ CPRAX::Key_ClearFlagNoCtrl\n"));
        return false;
    }
    for (int32_t key = 0; key < kKeyCount; ++key)
        if (key != kKeyCtrl) input->ClearKeyFlagOne(key);
    return true;
}

ORBISK_EXPORT bool Key_IsDown(int32_t nKey) {
    IInputDevice2* input = TheEngine().InputDevice();
    return input && input->IsKeyDown(nKey);
}

// A mouse button counts as down only while the cursor can be read, so that a click
// outside the picture or in an inactive window does not reach the game.
ORBISK_EXPORT bool KEY_GetState(int32_t nKey) {
    CPRAX& engine = TheEngine();
    IKeyState* keyState = engine.KeyState();
    if (!keyState || !keyState->GetState(nKey)) return false;
    if (!IsMouseButton(nKey)) return true;
    IInputDevice2* input = engine.InputDevice();
    int32_t x = 0, y = 0;
    return input && input->GetCursorPos(&x, &y);
}
