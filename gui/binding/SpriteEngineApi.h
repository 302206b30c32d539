// SpriteEngineApi: the sprite engine's exports that every GUI sprite draws through.
#pragma once

#include "IString.h"
#include "ISurface.h"

#include <cstdint>
#include <string>

// One row per bound export, in binding order: name, result, parameters. The table is
// bound by name, so the names are the sprite engine's export names.
#define LORROW_SPRITE_ENGINE_FUNCTIONS(X)                                                              \
    X(GetScreenWidth, int32_t, ())                                                                     \
    X(GetScreenHeight, int32_t, ())                                                                    \
    X(SP_GetUnuseNum, int32_t, (int32_t nMin))                                                         \
    X(SP_SetCG, bool, (int32_t nSP, int32_t nCG))                                                      \
    X(SP_SetCutCG, bool, (int32_t nSP, int32_t nCG, int32_t x, int32_t y, int32_t w, int32_t h))       \
    X(SP_Delete, bool, (int32_t nSP))                                                                  \
    X(SP_SetPos, bool, (int32_t nSP, int32_t x, int32_t y))                                            \
    X(SP_SetZ, bool, (int32_t nSP, int32_t z))                                                         \
    X(SP_SetBlendRate, bool, (int32_t nSP, int32_t rate))                                              \
    X(SP_SetMultipleColor, bool, (int32_t nSP, int32_t r, int32_t g, int32_t b))                       \
    X(SP_SetAddColor, bool, (int32_t nSP, int32_t r, int32_t g, int32_t b, int32_t a))                 \
    X(SP_SetShow, bool, (int32_t nSP, bool show))                                                      \
    X(SP_SetDrawMethod, bool, (int32_t nSP, int32_t method))                                           \
    X(Sprite_GetWritableSurface, ISurface*, (int32_t nSP))                                             \
    X(Sprite_GetConstSurface, ISurface*, (int32_t nSP))                                                \
    X(Sprite_SetSurface, bool, (int32_t nSP, ISurface * surface))                                      \
    X(SP_SetSurfaceArea, bool, (int32_t nSP, int32_t x, int32_t y, int32_t w, int32_t h))              \
    X(SP_GetSurfaceArea, bool, (int32_t nSP, int32_t * x, int32_t * y, int32_t * w, int32_t * h))      \
    X(SP_SetSpriteTransformMode, bool, (int32_t nSP, int32_t mode))                                    \
    X(SP_SetSpriteTransformPos, bool,                                                                  \
      (int32_t nSP, float, float, float, float, float, float, float, float, float, float, float, float, \
       float, float, float, float, float, float, float, float, float, float, float, float))            \
    X(SP_GetPosX, int32_t, (int32_t nSP))                                                              \
    X(SP_GetPosY, int32_t, (int32_t nSP))                                                              \
    X(SP_GetWidth, int32_t, (int32_t nSP))                                                             \
    X(SP_GetHeight, int32_t, (int32_t nSP))                                                            \
    X(KEY_GetState, bool, (int32_t key))                                                               \
    X(Mouse_GetPos, bool, (int32_t * x, int32_t * y))                                                  \
    X(SP_IsPtIn, bool, (int32_t nSP, int32_t x, int32_t y))                                            \
    X(SP_IsPtInRect, bool, (int32_t nSP, int32_t x, int32_t y))                                        \
    X(SP_SetTextSprite, bool, (int32_t nSP, IString * text))                                           \
    X(SP_SetTextSpriteType, void, (int32_t type))                                                      \
    X(SP_SetTextSpriteSize, void, (int32_t size))                                                      \
    X(SP_SetTextSpriteColor, void, (int32_t r, int32_t g, int32_t b))                                  \
    X(SP_SetTextSpriteBoldWeight, void, (float weight))                                                \
    X(SP_SetTextSpriteEdgeWeight, void, (float weight))                                                \
    X(SP_SetTextSpriteEdgeColor, void, (int32_t r, int32_t g, int32_t b))                              \
    X(SP_SetAlphaClipperSpriteNumber, bool, (int32_t nSP, int32_t nClipSP))                            \
    X(CG_GetFormat, int32_t, (int32_t nCG))

struct SpriteEngineApi {
#define LORROW_SPRITE_ENTRY(name, result, parameters) result(*name) parameters = nullptr;
    LORROW_SPRITE_ENGINE_FUNCTIONS(LORROW_SPRITE_ENTRY)
#undef LORROW_SPRITE_ENTRY
    // Every engine sprite the GUI makes takes the lowest free number from here up.
    int32_t MinSpriteNumber = 8000;
};

// Fills the table from the loaded module "Tamsel.dll" in table order. Stops at the first
// missing export (the entries before it keep their new addresses, those after it what
// they held); false then, and when the module is not loaded (table unchanged).
bool BindSpriteEngine(SpriteEngineApi& api);

// Whether the module the table was filled from is still loaded: libraries are unloaded in
// the reverse of the game's LoadDLL order, which may put the sprite engine first.
bool IsSpriteEngineLoaded(const SpriteEngineApi& api);

// The 24 floats (x, y, z, w, u, v of the top-left, top-right, bottom-left and
// bottom-right vertices) handed to SP_SetSpriteTransformPos unchanged.
bool CallSetSpriteTransformPos(const SpriteEngineApi& api, int32_t nSP, const float (&vertices)[24]);

// SP_SetTextSprite with a copy of the text as its string argument.
bool CallSetTextSprite(const SpriteEngineApi& api, int32_t nSP, const std::string& text);
