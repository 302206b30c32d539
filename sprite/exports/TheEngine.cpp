// The library's engine object, the frame sleep it uses, and the export helpers.
#include "TheEngine.h"

#include "DebugOutput.h"
#include "FormatString.h"

CPRAX& TheEngine() {
    static SystemFrameSleep sleep;
    static SystemWindowActivity activity;
    static CPRAX engine(sleep, activity);
    return engine;
}

EngineCore* CoreFor(const char* exportName) {
    if (EngineCore* core = TheEngine().Core()) return core;
    platform::DebugOutput(
        FormatString("%s m_pEngineCore=NULL @ %s @ PRAX2\n", platform::SystemText("〓ERROR〓"), exportName).c_str());
    return nullptr;
}

CErrorMessage& ArgumentReporter() {
    // Never released: it lives as long as the library.
    static CErrorMessage plainReporter;
    CErrorMessage* reporter = TheEngine().Reporter();
    return reporter ? *reporter : plainReporter;
}

bool AttachNewSurface(EngineCore& core, int32_t number, ISurface* surface) {
    if (!surface) return false;
    SpriteRecord* record = core.table.FindOrCreateSprite(number);
    if (record) SetSpriteSurface(*record, surface);
    surface->Release();
    return record != nullptr;
}
