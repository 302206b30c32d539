// CharSpriteEngine: the engine calls a character sprite drives its sprite with.
#pragma once

#include "TextSpriteSettings.h"

#include <cstdint>
#include <string_view>

// The engine's own exports, so that a character sprite's sprite is checked and reported
// like any the game makes. Borrowed for the call that receives it.
class CharSpriteEngine {
  public:
    virtual int32_t GetUnuseNum(int32_t min) = 0;
    // Replaces the engine's current text-sprite settings.
    virtual void SetTextSettings(const TextSpriteSettings& settings) = 0;
    virtual bool SetTextSprite(int32_t number, std::string_view text) = 0;
    virtual bool SetPos(int32_t number, int32_t x, int32_t y) = 0;
    virtual bool SetZ(int32_t number, int32_t z) = 0;
    virtual bool SetBlendRate(int32_t number, int32_t rate) = 0;
    virtual bool SetShow(int32_t number, bool show) = 0;
    virtual bool Delete(int32_t number) = 0;
};
