// The system exports: the error text, the screen size, the clocks, the restart flag and
// the switches of the frame cycle.
#include "TamselExports.h"
#include "TheEngine.h"

#include "LocalTime.h"

// Answers small questions about the running engine and turns its switches on and off. No state is
// kept here: each setter passes its value to the object TheEngine() returns and the matching
// getter reads it back from there, so VM scripts and native callers see the same switches. The
// screen sizes go through CoreFor and fall back to 0, while the switches reach the engine
// directly.
ORBISK_EXPORT int32_t Error(IString* text) {
    return ArgumentReporter().ReportText(text ? text->Get() : nullptr);
}

ORBISK_EXPORT int32_t GetScreenWidth() {
    EngineCore* core = CoreFor("GetScreenWidth");
    return core && core->mainSurface ? core->mainSurface->Width() : 0;
}

ORBISK_EXPORT int32_t GetScreenHeight() {
    EngineCore* core = CoreFor("GetScreenHeight");
    return core && core->mainSurface ? core->mainSurface->Height() : 0;
}

ORBISK_EXPORT int32_t Timer_Get() {
    ITimer* timer = TheEngine().EngineTimer();
    // 0 stands for a missing timer as well as for a count of 0, so the caller cannot tell the two
    // apart.
    return timer ? static_cast<int32_t>(timer->Get()) : 0;
}

ORBISK_EXPORT void System_GetDate(int32_t* year, int32_t* month, int32_t* day, int32_t* dayOfWeek) {
    // One reading fills all four values, so they belong to the same moment. The pointers are
    // written without a test and must be valid.
    const platform::LocalDateTime now = platform::LocalTime();
    *year = now.year;
    *month = now.month;
    *day = now.day;
    *dayOfWeek = now.dayOfWeek;
}

ORBISK_EXPORT void System_GetTime(int32_t* hour, int32_t* minute, int32_t* second, int32_t* millisecond) {
    // This is a separate reading from System_GetDate: a date taken just before midnight and a time
    // taken just after it do not belong together.
    const platform::LocalDateTime now = platform::LocalTime();
    *hour = now.hour;
    *minute = now.minute;
    *second = now.second;
    *millisecond = now.millisecond;
}

ORBISK_EXPORT bool SYSTEM_IsResetOnce() {
    IReset2* reset = TheEngine().ResetService();
    return reset && reset->IsResetOnce();
}

ORBISK_EXPORT void SYSTEM_SetConfigOverFrameRateSleep(bool on) {
    // Goes through an engine method, unlike the switches below, which write their field directly.
    TheEngine().SetOverFrameRateSleep(on);
}

ORBISK_EXPORT bool SYSTEM_GetConfigOverFrameRateSleep() {
    return TheEngine().Regulator().overFrameRateSleep;
}

ORBISK_EXPORT void SYSTEM_SetConfigSleepByInactiveWindow(bool on) {
    TheEngine().sleepByInactiveWindow = on;
}

ORBISK_EXPORT bool SYSTEM_GetConfigSleepByInactiveWindow() {
    return TheEngine().sleepByInactiveWindow;
}

ORBISK_EXPORT void SYSTEM_SetReadMessageSkipping(bool on) {
    TheEngine().FrameSkip().readMessageSkipping = on;
}

ORBISK_EXPORT bool SYSTEM_GetReadMessageSkipping() {
    return TheEngine().FrameSkip().readMessageSkipping;
}

ORBISK_EXPORT void SYSTEM_SetConfigFrameSkipWhileMessageSkip(bool on) {
    TheEngine().FrameSkip().frameSkipWhileMessageSkip = on;
}

ORBISK_EXPORT bool SYSTEM_GetConfigFrameSkipWhileMessageSkip() {
    return TheEngine().FrameSkip().frameSkipWhileMessageSkip;
}

ORBISK_EXPORT void SYSTEM_SetInvalidateFrameSkipWhileMessageSkip(bool on) {
    TheEngine().FrameSkip().invalidateFrameSkipWhileMessageSkip = on;
}

ORBISK_EXPORT bool SYSTEM_GetInvalidateFrameSkipWhileMessageSkip() {
    return TheEngine().FrameSkip().invalidateFrameSkipWhileMessageSkip;
}
