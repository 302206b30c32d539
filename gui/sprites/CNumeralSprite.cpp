// The numeral's glyph list, its rebuild from glyph CGs, its placement and hit test.
#include "CNumeralSprite.h"

#include "Anchor.h"
#include "SavedCells.h"

#include <algorithm>
#include <cstdint>

void CNumeralSprite::SetCG(int32_t cgNumber) {
    cgNumber_ = cgNumber;
    // Unlinked glyphs have no cut widths, so the old ones are dropped and the saved width count is
    // 0.
    linked_ = false;
    widths_.clear();
}

void CNumeralSprite::SetLinkedCG(int32_t cgNumber, const std::vector<int32_t>& widths) {
    cgNumber_ = cgNumber;
    linked_ = true;
    widths_ = widths;
}

std::vector<int32_t> CNumeralSprite::MakeGlyphList() const {
    std::vector<int32_t> glyphs;
    // In 64 bits the most negative number has a magnitude too.
    int64_t magnitude = Number < 0 ? -static_cast<int64_t>(Number) : Number;
    // Digits are taken from the right and the list is reversed at the end. The test comes after
    // the first digit, so 0 still yields one glyph.
    for (int32_t digits = 1;; ++digits) {
        glyphs.push_back(static_cast<int32_t>(magnitude % 10));
        magnitude /= 10;
        if (magnitude <= 0) break;
        // A comma follows every third digit, but only when more digits remain: 123 has none,
        // 1234567 reads 1,234,567.
        if (ShowComma && (digits - 1) % 3 == 2) glyphs.push_back(kCommaGlyph);
    }
    // Added last so that it comes first after the reversal: -1234 with commas gives 10, 1, 11, 2,
    // 3, 4.
    if (Number < 0) glyphs.push_back(kMinusGlyph);
    std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

void CNumeralSprite::Rebuild() {
    // The new glyphs have no position yet, so a SetPos has to follow.
    glyphs_.DeleteAll();
    totalWidth_ = 0;
    height_ = 0;
    const std::vector<int32_t> glyphList = MakeGlyphList();
    for (int32_t glyph : glyphList) {
        // Appended even when no CG will be attached, so that handles and glyphs keep the same
        // order and count.
        SpriteRef& handle = glyphs_.Append();
        if (!linked_) {
            // A glyph whose CG does not load shows nothing and counts width 0.
            const int64_t cg = static_cast<int64_t>(cgNumber_) + glyph;
            if (cg >= 1 && cg <= INT32_MAX) handle.SetCG(static_cast<int32_t>(cg));
        } else if (cgNumber_ >= 1) {
            int64_t x = 0;
            // The cut starts after the widths of all lower glyphs: with widths 8, 6, 8, glyph 2
            // starts at 14 and is 8 wide. A glyph beyond the list gets width 0.
            for (int32_t i = 0; i < glyph && i < static_cast<int32_t>(widths_.size()); ++i)
                x += widths_[i];
            const int32_t width = glyph < static_cast<int32_t>(widths_.size()) ? widths_[glyph] : 0;
            handle.SetCutCG(cgNumber_, static_cast<int32_t>(x), 0, width, 65535);
        }
        totalWidth_ += handle.GetWidth();
        height_ = std::max(height_, handle.GetHeight());
    }
    // The space stands only between glyphs: four glyphs have three gaps. The list is never empty,
    // so the factor is never negative.
    totalWidth_ += (static_cast<int32_t>(glyphList.size()) - 1) * Space;
}

void CNumeralSprite::SetPos(int32_t x, int32_t y, int32_t mode, float, float, float, float, float) {
    const int32_t ax = AnchorOffsetX(totalWidth_, mode);
    // Modes 4 to 6 centre the number vertically and 7 to 9 put its bottom on y; in other modes y
    // is the top. A height of 15 is centred by -7.
    const int32_t ay = (mode >= 4 && mode <= 6) ? -(height_ / 2) : (mode >= 7 && mode <= 9) ? -height_ : 0;
    for (size_t i = 0; i < glyphs_.Size(); ++i) {
        SpriteRef& glyph = glyphs_[i];
        glyph.SetPos(x + ax, y + ay);
        // The anchor offset stays fixed while x moves on by each glyph's own width, which matches
        // the sum made in Rebuild.
        x += glyph.GetWidth() + Space;
    }
}

bool CNumeralSprite::IsPtIn(int32_t x, int32_t y, bool) {
    if (glyphs_.IsEmpty()) return false;
    const int32_t left = glyphs_[0].GetPosX(), top = glyphs_[0].GetPosY();
    // The totals are those of the last Rebuild, so changing Number or Space alone does not alter
    // the hit area. Gaps between glyphs count as hits.
    return x >= left && x < left + totalWidth_ && y >= top && y < top + height_;
}

void CNumeralSprite::SaveState(CellWriter& cells) {
    cells.WriteIntCell(cgNumber_);
    cells.WriteIntCell(linked_ ? 1 : 0);
    cells.WriteIntCell(static_cast<int32_t>(widths_.size()));
    for (int32_t width : widths_)
        cells.WriteIntCell(width);
    cells.WriteIntCell(Number);
    cells.WriteBoolCell(ShowComma);
    cells.WriteIntCell(Space);
}

bool CNumeralSprite::LoadState(CellReader& cells) {
    int32_t cgNumber = 0, linked = 0, widthCount = 0;
    // The checked count limits the vector allocated below to what the remaining cells can fill.
    if (!cells.ReadIntCell(cgNumber) || !cells.ReadIntCell(linked) || !cells.ReadCount(widthCount, 1)) return false;
    if (linked != 0 && linked != 1) return false;
    std::vector<int32_t> widths(static_cast<size_t>(widthCount));
    for (int32_t& width : widths)
        if (!cells.ReadIntCell(width)) return false;
    int32_t number = 0, space = 0;
    bool showComma = false;
    if (!cells.ReadIntCell(number) || !cells.ReadBoolCell(showComma) || !cells.ReadIntCell(space)) return false;
    // Everything has been read by now, so any failure above leaves the numeral untouched.
    if (linked == 1)
        SetLinkedCG(cgNumber, widths);
    else
        SetCG(cgNumber);
    Number = number;
    ShowComma = showComma;
    Space = space;
    // Must come after the fields, since the glyphs and totals are made from them.
    Rebuild();
    return true;
}
