// The developers' exports: pause, the VM's call stack, memory and video memory figures,
// the fill rate, the sprite list and the engine's interfaces.
#include "TamselExports.h"
#include "TheEngine.h"

#include <algorithm>
#include <string>
#include <vector>

ORBISK_EXPORT void Debug_Pause() {
    if (IVMDebug* debug = TheEngine().VMDebug()) debug->Pause();
}

// Current function first, each name followed by an arrow. Only the entries the stack
// holds are read, however deep the caller asks, and a function without a stored name is
// left out.
ORBISK_EXPORT void Debug_GetFuncStack(IString* out, int32_t nDepth) {
    if (!out) return;
    CPRAX& engine = TheEngine();
    IVMDebugPage* pages = engine.VMDebugPage();
    IVMDebugQvbFile* codeFile = engine.VMDebugQvbFile();
    if (!pages || !codeFile) {
        out->Set("");
        return;
    }
    const int32_t depth = pages->GetStackDepth();
    const int32_t count = nDepth >= 0 && depth >= 0 ? static_cast<int32_t>(std::min<int64_t>(int64_t{nDepth} + 1, depth))
                                                    : depth;
    const char* arrow = platform::SystemText("←");
    std::string text;
    for (int32_t at = 0; at < count; ++at) {
        const int32_t page = pages->GetStackPage(at);
        if (page < 0) continue;
        const int32_t owner = pages->GetPageOwner(page);
        if (owner < 0) continue;
        if (const char* name = codeFile->GetFuncName(owner)) text.append(name).append(arrow);
    }
    out->Set(text.c_str());
}

ORBISK_EXPORT int32_t Debug_GetCurrentAllocatedMemorySize() {
    return TheEngine().MemoryInUseMB();
}

ORBISK_EXPORT int32_t Debug_GetMaxAllocatedMemorySize() {
    return TheEngine().MemoryPeakMB();
}

ORBISK_EXPORT int32_t Debug_GetFillRate() {
    EngineCore* core = CoreFor("Debug_GetFillRate");
    return core ? core->FillRateKilobytes() : 0;
}

// The list lives as long as the library; its address stays valid until the next call.
ORBISK_EXPORT bool Debug_GetSpriteNumberList(int32_t** list, int32_t* count) {
    static std::vector<int32_t> numbers;
    EngineCore* core = CoreFor("Debug_GetSpriteNumberList");
    numbers.clear();
    if (core) core->table.ListSpriteNumbers(numbers);
    *list = numbers.empty() ? nullptr : numbers.data();
    *count = static_cast<int32_t>(numbers.size());
    return core != nullptr;
}

ORBISK_EXPORT ISurface* Debug_GetSpriteSurface(int32_t nSP) {
    return Sprite_GetConstSurface(nSP);
}

ORBISK_EXPORT bool Debug_GetVideoMemoryInfo(int32_t* total, int32_t* used, int32_t* maxUsed) {
    CPRAX& engine = TheEngine();
    IVideoMemoryStatus* status = engine.VideoMemoryStatus();
    if (!status) return false;
    const int32_t totalBytes = status->GetTotal();
    const int32_t freeBytes = status->GetFree();
    if (totalBytes == 0 || freeBytes == 0) return false;
    const uint32_t usedBytes = static_cast<uint32_t>(totalBytes) - static_cast<uint32_t>(freeBytes);
    *total = totalBytes;
    *used = static_cast<int32_t>(usedBytes);
    engine.videoMemoryPeak = std::max(engine.videoMemoryPeak, usedBytes);
    *maxUsed = static_cast<int32_t>(engine.videoMemoryPeak);
    return true;
}

// The error reporter or the registry of sprite plug-ins, with a reference for the caller.
ORBISK_EXPORT IInterface* GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (*iid == IID_IErrorMessage) {
        CErrorMessage* reporter = TheEngine().Reporter();
        if (!reporter) return nullptr;
        reporter->AddRef();
        return static_cast<IPraxErrorMessage*>(reporter);
    }
    if (*iid == IID_IDrawD3DPluginManager) {
        EngineCore* core = TheEngine().Core();
        if (!core) return nullptr;
        core->d3dPlugins.AddRef();
        return &core->d3dPlugins;
    }
    return nullptr;
}
