// The text sprite's items and runs, its line layout and its record of the saved state.
#include "CTextSprite.h"

#include "Anchor.h"
#include "SavedCells.h"

#include <algorithm>

namespace {

// The ten font cells of the saved state: blue before green before red, no alphas.
template <class Cells, class Font> bool TransferFont(Cells& cells, Font& font) {
    return cells.Field(font.Type) && cells.Field(font.Size) && cells.Field(font.B) && cells.Field(font.G) &&
           cells.Field(font.R) && cells.Field(font.BoldWeight) && cells.Field(font.EdgeWeight) &&
           cells.Field(font.EdgeB) && cells.Field(font.EdgeG) && cells.Field(font.EdgeR);
}

// The least cells of a stored item: its font and spacing and an empty text.
constexpr int32_t kItemCells = 13;

} // namespace

void CTextSprite::AddText(const std::string& text) {
    items_.push_back({Font, CharSpace, LineSpace, text});
    BuildRuns(items_.back());
}

void CTextSprite::BuildRuns(const TextItem& item) {
    for (const std::string& piece : SplitAtLineFeeds(item.text)) {
        auto run = std::make_unique<TextRun>(bindings_);
        run->SetFont(item.font);
        run->SetText(piece);
        runs_.push_back(std::move(run));
    }
}

void CTextSprite::DeleteTopLine() {
    if (items_.empty()) return;
    size_t removed = 0;
    while (removed < items_.size()) {
        std::string& text = items_[removed].text;
        const size_t lineFeed = text.find('\n');
        if (lineFeed == std::string::npos) {
            ++removed;
            continue;
        }
        text.erase(0, lineFeed + 1);
        if (text.empty()) ++removed;
        break;
    }
    items_.erase(items_.begin(), items_.begin() + static_cast<ptrdiff_t>(removed));
    DeleteAllRuns();
    for (const TextItem& item : items_)
        BuildRuns(item);
}

void CTextSprite::SetPos(int32_t x, int32_t y, int32_t mode, float, float, float, float, float) {
    // The measure counts a line break's own height nowhere and no line space after the
    // last run.
    int32_t lineWidth = 0, lineHeight = 0, maxWidth = 0, totalHeight = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        TextRun& run = *runs_[i];
        if (run.IsLineBreak()) {
            totalHeight += lineHeight + (i + 1 < runs_.size() ? LineSpace : 0);
            lineWidth = 0;
            lineHeight = 0;
        } else {
            lineWidth += run.GetWidth(CharSpace);
            lineHeight = std::max(lineHeight, run.GetHeight());
        }
        maxWidth = std::max(maxWidth, lineWidth);
    }
    if (lineHeight > 0) totalHeight += lineHeight;
    const int32_t dx = AnchorOffsetX(maxWidth, mode), dy = AnchorOffsetY(totalHeight, mode);

    // Placing, a line break's height does count: an empty line advances by its size.
    int32_t curX = x, curY = y;
    lineHeight = 0;
    for (auto& run : runs_) {
        const int32_t height = run->GetHeight();
        curX += run->Place(curX + dx, curY + dy, CharSpace);
        lineHeight = std::max(lineHeight, height);
        if (run->IsLineBreak()) {
            curY += LineSpace + lineHeight;
            curX = x;
            lineHeight = 0;
        }
    }
    left_ = x + dx;
    top_ = y + dy;
    width_ = maxWidth;
    height_ = totalHeight;
}

bool CTextSprite::IsPtIn(int32_t x, int32_t y, bool) {
    return x >= left_ && x < int64_t{left_} + width_ && y >= top_ && y < int64_t{top_} + height_;
}

void CTextSprite::SaveState(CellWriter& cells) {
    TransferFont(cells, Font);
    cells.WriteIntCell(CharSpace);
    cells.WriteIntCell(LineSpace);
    cells.WriteIntCell(static_cast<int32_t>(items_.size()));
    // Each item stores the sprite's spacing of now, not the one it was added with.
    for (const TextItem& item : items_) {
        TransferFont(cells, item.font);
        cells.WriteIntCell(CharSpace);
        cells.WriteIntCell(LineSpace);
        cells.WriteStringCells(item.text);
    }
}

bool CTextSprite::LoadState(CellReader& cells) {
    DeleteAllRuns();
    DeleteAllItems();
    TextFont font;
    int32_t charSpace = 0, lineSpace = 0, count = 0;
    if (!TransferFont(cells, font) || !cells.ReadIntCell(charSpace) || !cells.ReadIntCell(lineSpace) ||
        !cells.ReadCount(count, kItemCells))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        TextFont itemFont;
        std::string text;
        if (!TransferFont(cells, itemFont) || !cells.ReadIntCell(CharSpace) || !cells.ReadIntCell(LineSpace) ||
            !cells.ReadStringCells(text))
            return false;
        Font = itemFont;
        AddText(text);
    }
    Font = font;
    CharSpace = charSpace;
    LineSpace = lineSpace;
    return true;
}
