// A character sprite's own state, the calls that keep its sprite in step, and its saved record.
#include "CharSprite.h"

#include "Encoding.h"

#include <bit>

bool SameTextSettings(const TextSpriteSettings& a, const TextSpriteSettings& b) {
    return a.Type == b.Type && a.Size == b.Size && a.Color == b.Color && a.BoldWeight == b.BoldWeight &&
           a.EdgeWeight == b.EdgeWeight && a.EdgeColor == b.EdgeColor;
}

namespace {
// A lead byte takes its trail byte along, so a two-byte character is never split. A lone lead byte
// comes back as one byte, and empty text stays empty.
std::string_view FirstCharacter(std::string_view text) {
    if (text.size() >= 2 && platform::IsLeadByte(static_cast<unsigned char>(text[0]))) return text.substr(0, 2);
    return text.substr(0, 1);
}
} // namespace

void CharSprite::SetChar(CharSpriteEngine& engine, std::string text, const TextSpriteSettings& settings) {
    // Compares with the last text and settings given, so an unchanged call costs no redraw. It
    // also means a blank text with default settings gets no sprite at first.
    if (text == text_ && SameTextSettings(settings, settings_)) return;
    // A number read from a save is not owned, so a free one is taken rather than drawing over
    // another sprite.
    if (!OwnsSprite()) {
        spriteNumber_ = engine.GetUnuseNum(kBaseNumber);
        ownsSprite_ = true;
    }
    TextSpriteSettings drawn = settings;
    // The glyph is drawn with opaque colors, but the settings are stored below with the caller's
    // alphas. Storing `drawn` instead would make a color with alpha 128 differ at each call and
    // redraw every time.
    drawn.Color.a = 255;
    drawn.EdgeColor.a = 255;
    engine.SetTextSettings(drawn);
    engine.SetTextSprite(spriteNumber_, FirstCharacter(text));
    // Values set before the sprite existed were only remembered, so they are all handed to the
    // engine here.
    engine.SetPos(spriteNumber_, x_, y_);
    engine.SetZ(spriteNumber_, z_);
    engine.SetBlendRate(spriteNumber_, alphaRate_);
    engine.SetShow(spriteNumber_, show_);
    text_ = std::move(text);
    settings_ = settings;
}

void CharSprite::SetPos(CharSpriteEngine& engine, int32_t x, int32_t y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    if (OwnsSprite()) engine.SetPos(spriteNumber_, x_, y_);
}

void CharSprite::SetZ(CharSpriteEngine& engine, int32_t z) {
    if (z == z_) return;
    z_ = z;
    if (OwnsSprite()) engine.SetZ(spriteNumber_, z_);
}

void CharSprite::SetAlphaRate(CharSpriteEngine& engine, int32_t rate) {
    if (rate == alphaRate_) return;
    alphaRate_ = rate;
    if (OwnsSprite()) engine.SetBlendRate(spriteNumber_, alphaRate_);
}

void CharSprite::SetShow(CharSpriteEngine& engine, bool show) {
    if (show == show_) return;
    show_ = show;
    if (OwnsSprite()) engine.SetShow(spriteNumber_, show_);
}

// Leaves the sprite number and its ownership alone; callers deal with those first.
void CharSprite::ResetValues() {
    text_.clear();
    settings_ = TextSpriteSettings{};
    x_ = y_ = z_ = 0;
    alphaRate_ = 255;
    show_ = true;
}

void CharSprite::Reset(CharSpriteEngine& engine) {
    // A number read from a save names whatever sprite has it in this run: not ours to delete.
    if (OwnsSprite()) engine.Delete(spriteNumber_);
    spriteNumber_ = -1;
    ownsSprite_ = false;
    ResetValues();
}

void CharSprite::RebuildSprite(CharSpriteEngine& engine) {
    const std::string text = text_;
    const TextSpriteSettings settings = settings_;
    const int32_t x = x_, y = y_, z = z_, alphaRate = alphaRate_;
    const bool show = show_;
    // A sprite this run drew is replaced, not left behind on the screen.
    if (OwnsSprite()) engine.Delete(spriteNumber_);
    spriteNumber_ = -1;
    ownsSprite_ = false;
    // Without this reset SetChar would find the saved text and settings unchanged and return
    // without drawing.
    ResetValues();
    SetChar(engine, text, settings);
    // SetChar has just applied the defaults, so these setters reach the engine only for values
    // that differ from them.
    SetPos(engine, x, y);
    SetZ(engine, z);
    SetAlphaRate(engine, alphaRate);
    SetShow(engine, show);
}

namespace {
void AppendColor(std::vector<int32_t>& cells, const TextColor& color) {
    cells.insert(cells.end(), {color.r, color.g, color.b, color.a});
}
// Only the low byte of each cell is kept: 256 becomes 0 and -1 becomes 255.
TextColor ColorFrom(const int32_t* cells) {
    return {static_cast<uint8_t>(cells[0]), static_cast<uint8_t>(cells[1]), static_cast<uint8_t>(cells[2]),
            static_cast<uint8_t>(cells[3])};
}
// Type, Size, Color, the two weights, EdgeColor, X, Y, Z, AlphaRate, Show, SpriteNumber.
constexpr size_t kFixedCells = 18;
} // namespace

// One cell per text byte, a 0 to end the text, then the fixed cells: a one-letter text takes 1 + 1
// + 18 = 20 cells. ReadRecord depends on this exact order.
void CharSprite::AppendRecord(std::vector<int32_t>& cells) const {
    for (char byte : text_) cells.push_back(static_cast<signed char>(byte));
    cells.push_back(0);
    cells.insert(cells.end(), {settings_.Type, settings_.Size});
    AppendColor(cells, settings_.Color);
    // The float's bits are stored unchanged, so the weight returns exactly; 1.0 is saved as
    // 1065353216.
    cells.push_back(std::bit_cast<int32_t>(settings_.BoldWeight));
    cells.push_back(std::bit_cast<int32_t>(settings_.EdgeWeight));
    AppendColor(cells, settings_.EdgeColor);
    cells.insert(cells.end(), {x_, y_, z_, alphaRate_, show_ ? 1 : 0, spriteNumber_});
}

bool CharSprite::ReadRecord(std::span<const int32_t> cells, size_t& at) {
    size_t end = at;
    while (end < cells.size() && cells[end] != 0) ++end;
    // The first test keeps the unsigned subtraction from wrapping. For a one-letter text at 0,
    // `end` is 1, so 20 cells pass and 19 are refused, with the object and `at` unchanged.
    if (end >= cells.size() || cells.size() - (end + 1) < kFixedCells) return false;
    // A cell whose low byte is 0 ends the text: kept, it would end the record early at the
    // next save and shift every cell after it.
    text_.clear();
    for (size_t i = at; i < end && static_cast<uint8_t>(cells[i]) != 0; ++i) text_.push_back(static_cast<char>(cells[i]));
    const int32_t* fixed = cells.data() + end + 1;
    settings_.Type = fixed[0];
    settings_.Size = fixed[1];
    settings_.Color = ColorFrom(fixed + 2);
    settings_.BoldWeight = std::bit_cast<float>(fixed[6]);
    settings_.EdgeWeight = std::bit_cast<float>(fixed[7]);
    settings_.EdgeColor = ColorFrom(fixed + 8);
    x_ = fixed[12];
    y_ = fixed[13];
    z_ = fixed[14];
    alphaRate_ = fixed[15];
    show_ = fixed[16] != 0;
    spriteNumber_ = fixed[17];
    // The number is kept only as data; RebuildSprite has to run before this character has a sprite
    // of its own.
    ownsSprite_ = false;
    // Moves to the cell after this record, so consecutive records can be read with the same `at`.
    at = end + 1 + kFixedCells;
    return true;
}
