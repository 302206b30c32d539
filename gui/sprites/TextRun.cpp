// A text run's characters: splitting, rendering through the sprite engine, measure and placement.
#include "TextRun.h"

#include <algorithm>

// Cuts text into line pieces and characters by the same lead-byte rule, and renders a run as one
// engine sprite per character. SetFont renders again by going through SetText. The sizes the
// engine gives the rendered characters then drive GetWidth, GetHeight and Place, so text and font
// have to be set before measuring.
std::vector<std::string> SplitAtLineFeeds(const std::string& text) {
    std::vector<std::string> pieces;
    std::string pending;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(byte) && i + 1 < text.size()) {
            pending.append(text, i, 2);
            ++i;
        } else if (byte == '\n') {
            if (!pending.empty()) pieces.push_back(std::move(pending));
            // A moved-from string has no promised content, so it is emptied here. Empty pieces are
            // not stored: "A\n\nB" gives A, two line feeds and B.
            pending.clear();
            pieces.emplace_back("\n");
        } else {
            pending.push_back(text[i]);
        }
    }
    if (!pending.empty()) pieces.push_back(std::move(pending));
    return pieces;
}

std::vector<std::string> SplitIntoCharacters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t length = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length - 1;
    }
    return characters;
}

void TextRun::SetFont(const TextFont& font) {
    if (font == font_) return;
    std::string kept;
    // Leaves text_ empty, so that SetText does not take the same text for unchanged and return
    // early.
    kept.swap(text_);
    font_ = font;
    SetText(kept);
}

void TextRun::SetText(const std::string& text) {
    if (text == text_) return;
    if (text == "\n") {
        text_ = text;
        return;
    }
    const std::vector<std::string> characters = SplitIntoCharacters(text);
    // Going from 5 characters to 3 frees the last two engine sprites; the first three are rendered
    // anew.
    while (characters_.Size() > characters.size())
        characters_.RemoveLast();
    const SpriteEngineApi& api = characters_.Api();
    for (size_t i = 0; i < characters.size(); ++i) {
        SpriteRef& character = i < characters_.Size() ? characters_[i] : characters_.Append();
        // These settings are the engine's, not the sprite's, and SetText renders with the current
        // ones, so they come first.
        api.SP_SetTextSpriteType(font_.Type);
        api.SP_SetTextSpriteSize(font_.Size);
        api.SP_SetTextSpriteColor(font_.R, font_.G, font_.B);
        api.SP_SetTextSpriteBoldWeight(font_.BoldWeight);
        api.SP_SetTextSpriteEdgeWeight(font_.EdgeWeight);
        api.SP_SetTextSpriteEdgeColor(font_.EdgeR, font_.EdgeG, font_.EdgeB);
        // What the engine made of the character is what the layout measures.
        character.SetText(characters[i]);
    }
    text_ = text;
}

int32_t TextRun::GetWidth(int32_t charSpace) const {
    int32_t width = 0;
    // Three characters of width 10 with charSpace 2 give 10 + 12 + 12 = 34.
    for (size_t i = 0; i < characters_.Size(); ++i)
        width += characters_[i].GetWidth() + (i > 0 ? charSpace : 0);
    return width;
}

int32_t TextRun::GetHeight() const {
    int32_t height = font_.Size;
    for (size_t i = 0; i < characters_.Size(); ++i)
        height = std::max(height, characters_[i].GetHeight());
    return height;
}

int32_t TextRun::Place(int32_t x, int32_t y, int32_t charSpace) {
    const int32_t height = GetHeight();
    for (size_t i = 0; i < characters_.Size(); ++i) {
        SpriteRef& character = characters_[i];
        // In a run 20 high, a character 16 high goes to y + 4, so the bottoms line up.
        character.SetPos(x, y + height - character.GetHeight());
        x += character.GetWidth() + charSpace;
    }
    return GetWidth(charSpace);
}
