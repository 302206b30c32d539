// CTextSprite: text added piece by piece, each piece in the font current when it came,
// laid out in lines and anchored by the part's origin mode; one engine sprite per character.
#pragma once

#include "PartsProjection.h"
#include "SpriteKind.h"
#include "TextRun.h"

#include <memory>
#include <string>
#include <vector>

class CTextSprite final : public SpriteKind<CTextSprite, SpriteType::Text> {
  public:
    CTextSprite(EngineBindings& bindings, const PartsProjection&) : bindings_(bindings) {}

    // The font the next added text takes; changing it changes nothing shown.
    TextFont Font;
    // Read at every layout, so a change moves all text at the next display update.
    int32_t CharSpace = 0;
    int32_t LineSpace = 0;

    // Keeps the text with the current font and spacing and renders its characters.
    void AddText(const std::string& text);
    void DeleteAllRuns() { runs_.clear(); }
    void DeleteAllItems() { items_.clear(); }
    // Removes the text up to and including the first line feed (all text when there is
    // none) and renders what is left again.
    void DeleteTopLine();

    // Lays the runs out in lines from (x, y), anchored by the whole block's size;
    // magnification and rotation do not apply to text.
    void SetPos(int32_t x, int32_t y, int32_t originPosMode, float, float, float, float, float) override;
    void SetZ(int32_t z) override {
        ForEachRun([z](SpriteRefList& characters) { characters.SetZ(z); });
    }
    void SetShow(bool show) override {
        ForEachRun([show](SpriteRefList& characters) { characters.SetShow(show); });
    }
    void SetAlpha(int32_t alpha) override {
        ForEachRun([alpha](SpriteRefList& characters) { characters.SetAlpha(alpha); });
    }
    void SetDrawFilter(int32_t method) override {
        ForEachRun([method](SpriteRefList& characters) { characters.SetDrawFilter(method); });
    }
    void SetAlphaClipperSpriteNumber(int32_t number) override {
        ForEachRun([number](SpriteRefList& characters) { characters.SetAlphaClipperSpriteNumber(number); });
    }
    bool IsExist() override { return !runs_.empty(); }
    int32_t GetSpriteNumber() override { return -1; }
    // The block's rectangle of the last layout.
    bool IsPtIn(int32_t x, int32_t y, bool) override;
    // The current font and spacing and every item; loading adds the items again in order,
    // each under its own font, then takes the current font and spacing.
    void SaveState(CellWriter& cells) override;
    bool LoadState(CellReader& cells) override;

  private:
    // What was added: the spacing copies are kept but never read.
    struct TextItem {
        TextFont font;
        int32_t charSpace;
        int32_t lineSpace;
        std::string text;
    };

    void BuildRuns(const TextItem& item);
    template <class Each> void ForEachRun(Each each) {
        for (auto& run : runs_)
            each(run->Characters());
    }

    EngineBindings& bindings_;
    std::vector<TextItem> items_;
    std::vector<std::unique_ptr<TextRun>> runs_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
