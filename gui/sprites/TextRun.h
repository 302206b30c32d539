// TextRun: one piece of a text sprite, a line break or characters in one font, one engine
// sprite per character; and the splitting of texts into pieces and characters.
#pragma once

#include "SpriteRef.h"
#include "TextFont.h"

#include <string>
#include <vector>

// A code page 932 lead byte: it and the byte after it are one character.
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The pieces between line feeds, each line feed a piece "\n" of its own; a line feed
// that is the second byte of a character does not break. An empty text has no pieces.
std::vector<std::string> SplitAtLineFeeds(const std::string& text);
// One- and two-byte characters; a lead byte at the very end is a character alone.
std::vector<std::string> SplitIntoCharacters(const std::string& text);

class TextRun {
  public:
    explicit TextRun(EngineBindings& bindings) : characters_(bindings) {}

    // A changed font renders every character again.
    void SetFont(const TextFont& font);
    // Renders the characters of a changed text, reusing the engine sprites it has.
    void SetText(const std::string& text);
    bool IsLineBreak() const { return text_ == "\n"; }

    // The characters' widths with charSpace between two of them.
    int32_t GetWidth(int32_t charSpace) const;
    // The tallest character, at least the font's size.
    int32_t GetHeight() const;
    // Puts the characters left to right from (x, y), each on the run's bottom line;
    // gives the run's width.
    int32_t Place(int32_t x, int32_t y, int32_t charSpace);

    SpriteRefList& Characters() { return characters_; }

  private:
    std::string text_;
    TextFont font_;
    SpriteRefList characters_;
};
