// Binding the sprite engine's exports by name.
#include "SpriteEngineApi.h"

#include "Module.h"
#include "OwnedString.h"

// Fills the table of sprite engine functions from the loaded module and wraps the two calls whose
// arguments need preparing. BindSpriteEngine has to run first: until then the entries are null,
// and the two wrappers return false.
bool BindSpriteEngine(SpriteEngineApi& api) {
    platform::ModuleHandle module = platform::FindLoadedModule("Tamsel.dll");
    if (!module) return false;
// Expanded once per table row, with the row's name serving as both member and export name.
#define LORROW_BIND_ENTRY(name, result, parameters)                                   \
    if (void* address = platform::FindExport(module, #name))                          \
        api.name = reinterpret_cast<decltype(api.name)>(address);                     \
    else                                                                              \
        return false;
    LORROW_SPRITE_ENGINE_FUNCTIONS(LORROW_BIND_ENTRY)
#undef LORROW_BIND_ENTRY
    return true;
}

bool IsSpriteEngineLoaded(const SpriteEngineApi& api) {
    return platform::IsLoadedExport(reinterpret_cast<const void*>(api.SP_Delete), "SP_Delete");
}

// The array reference accepts exactly 24 floats, so a shorter array does not compile.
bool CallSetSpriteTransformPos(const SpriteEngineApi& api, int32_t nSP, const float (&v)[24]) {
    if (!api.SP_SetSpriteTransformPos) return false;
    return api.SP_SetSpriteTransformPos(nSP, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                                        v[11], v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20],
                                        v[21], v[22], v[23]);
}

bool CallSetTextSprite(const SpriteEngineApi& api, int32_t nSP, const std::string& text) {
    if (!api.SP_SetTextSprite) return false;
    // The wrapper lives on the stack, so the pointer handed over is valid only until this function
    // returns.
    COwnedString wrapper(text);
    return api.SP_SetTextSprite(nSP, &wrapper);
}
