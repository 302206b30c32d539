// CharSprite: one character of the game's text, kept in step with an engine sprite of its own.
#pragma once

#include "CharSpriteEngine.h"
#include "TextSpriteSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CharSprite {
  public:
    // The smallest sprite number a character sprite takes.
    static constexpr int32_t kBaseNumber = 2000;

    // Draws the first character of `text` with `settings` (which become the engine's
    // current text settings); the same text and settings again draw nothing.
    void SetChar(CharSpriteEngine& engine, std::string text, const TextSpriteSettings& settings);
    void SetPos(CharSpriteEngine& engine, int32_t x, int32_t y);
    void SetZ(CharSpriteEngine& engine, int32_t z);
    void SetAlphaRate(CharSpriteEngine& engine, int32_t rate);
    void SetShow(CharSpriteEngine& engine, bool show);
    const std::string& GetChar() const { return text_; }
    int32_t GetAlphaRate() const { return alphaRate_; }
    // Deletes its sprite and goes back to the initial values.
    void Reset(CharSpriteEngine& engine);
    // Draws itself anew under a fresh number, as after a load.
    void RebuildSprite(CharSpriteEngine& engine);

    // The saved record, appended to `cells`.
    void AppendRecord(std::vector<int32_t>& cells) const;
    // Reads a record from `cells` at `at`, moving `at` past it; false when it runs past
    // the last cell. The saved sprite number is kept but not owned: this run never took it.
    bool ReadRecord(std::span<const int32_t> cells, size_t& at);

  private:
    // The sprite number is ours to change only when this run took it.
    bool OwnsSprite() const { return spriteNumber_ != -1 && ownsSprite_; }
    void ResetValues();

    std::string text_;
    TextSpriteSettings settings_;
    int32_t x_ = 0, y_ = 0, z_ = 0;
    int32_t alphaRate_ = 255;
    bool show_ = true;
    int32_t spriteNumber_ = -1;
    bool ownsSprite_ = false;
};

// Settings equal field for field, weights compared as floats.
bool SameTextSettings(const TextSpriteSettings& a, const TextSpriteSettings& b);
