// The exports that start the engine and run a frame.
#include "TamselExports.h"
#include "TheEngine.h"

ORBISK_EXPORT bool Init(IMainSystem* host, int32_t memoryMB) {
    return TheEngine().InitExport(host, memoryMB);
}

ORBISK_EXPORT bool Update() {
    return TheEngine().Update();
}
