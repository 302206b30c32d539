// The exports of a state slot's text sprite: its text, the font of text added next, its spacing.
#include "TheEngine.h"

namespace {

// Runs `change` on the slot's text sprite, made to be one; false without a part or for
// a state outside 0..3.
template <class Change> bool ChangeText(int32_t partsNumber, int32_t state, Change change) {
    // PartFor runs before the state is looked at, so a call with state 7 has already asked for the
    // part by the time GetTextSprite turns the state down.
    CParts* part = PartFor(partsNumber);
    CTextSprite* sprite = part ? part->GetTextSprite(state) : nullptr;
    if (sprite) change(*sprite);
    return sprite != nullptr;
}

} // namespace

// Replaces the whole text. A null Text is read as "", so the old text is still deleted and an
// empty string added. The lambda may capture the local copy by reference because ChangeText runs
// it before returning.
ORBISK_EXPORT bool SetText(int32_t PartsNumber, IString* Text, int32_t State) {
    const std::string text = StringArgument(Text);
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) {
        // Both deletions come before AddText, which adds to what the sprite holds; without them
        // this would behave like AddPartsText.
        sprite.DeleteAllRuns();
        sprite.DeleteAllItems();
        sprite.AddText(text);
    });
}

// Same path as SetText without the deletions, so the text joins what is already there.
ORBISK_EXPORT bool AddPartsText(int32_t PartsNumber, IString* Text, int32_t State) {
    const std::string text = StringArgument(Text);
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.AddText(text); });
}

ORBISK_EXPORT bool DeletePartsTopTextLine(int32_t PartsNumber, int32_t State) {
    return ChangeText(PartsNumber, State, [](CTextSprite& sprite) { sprite.DeleteTopLine(); });
}

// Overwrites every font field in one go, unlike the single-field setters below, so values set
// earlier through those are lost.
ORBISK_EXPORT bool SetFont(int32_t PartsNumber, int32_t Type, int32_t Size, int32_t R, int32_t G, int32_t B,
                           float BoldWeight, int32_t EdgeR, int32_t EdgeG, int32_t EdgeB, float EdgeWeight,
                           int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) {
        // The braces fill the font by position, so this order must follow the font type's
        // declaration: the edge weight comes before the edge colour, while the export takes it
        // after. The 255 behind each colour triple is that colour's alpha.
        sprite.Font = {Type, Size, R, G, B, 255, BoldWeight, EdgeWeight, EdgeR, EdgeG, EdgeB, 255};
    });
}

// The font setters each change the fields they name; no export gives the alphas
// anything but 255.
ORBISK_EXPORT bool SetPartsFontType(int32_t PartsNumber, int32_t Type, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.Font.Type = Type; });
}

ORBISK_EXPORT bool SetPartsFontSize(int32_t PartsNumber, int32_t Size, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.Font.Size = Size; });
}

// Changes the three channels together and leaves the alpha, the edge colour and the weights as
// they were.
ORBISK_EXPORT bool SetPartsFontColor(int32_t PartsNumber, int32_t R, int32_t G, int32_t B, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) {
        sprite.Font.R = R;
        sprite.Font.G = G;
        sprite.Font.B = B;
    });
}

ORBISK_EXPORT bool SetPartsFontBoldWeight(int32_t PartsNumber, float BoldWeight, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.Font.BoldWeight = BoldWeight; });
}

ORBISK_EXPORT bool SetPartsFontEdgeColor(int32_t PartsNumber, int32_t R, int32_t G, int32_t B, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) {
        sprite.Font.EdgeR = R;
        sprite.Font.EdgeG = G;
        sprite.Font.EdgeB = B;
    });
}

ORBISK_EXPORT bool SetPartsFontEdgeWeight(int32_t PartsNumber, float EdgeWeight, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.Font.EdgeWeight = EdgeWeight; });
}

// The spacing belongs to the sprite and not to its Font, so SetFont leaves it alone.
ORBISK_EXPORT bool SetTextCharSpace(int32_t PartsNumber, int32_t CharSpace, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.CharSpace = CharSpace; });
}

ORBISK_EXPORT bool SetTextLineSpace(int32_t PartsNumber, int32_t LineSpace, int32_t State) {
    return ChangeText(PartsNumber, State, [&](CTextSprite& sprite) { sprite.LineSpace = LineSpace; });
}
