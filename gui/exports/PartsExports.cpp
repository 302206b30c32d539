// The exports that release parts and set or read their properties, unchanged.
#include "TheEngine.h"

// Releases parts and gives the game access to their fields by part number. Plain setters go
// through ChangePart and getters through ReadPart, which is handed a fallback value. Setters that
// must report success also use ReadPart, with false as the fallback. Group settings live in the
// engine's bindings and not in the parts, so they are reached through the engine. Of the values
// set here, only a parent number is checked before it is stored.
ORBISK_EXPORT void ReleaseParts(int32_t PartsNumber) {
    if (CPartsList* parts = TheEngine().Parts()) parts->ReleaseParts(PartsNumber);
}

ORBISK_EXPORT void ReleaseAllParts() {
    if (CPartsList* parts = TheEngine().Parts()) parts->ReleaseAllParts();
}

ORBISK_EXPORT void ReleaseAllPartsWithoutSystem() {
    if (CPartsList* parts = TheEngine().Parts()) parts->ReleaseAllPartsWithoutSystem();
}

ORBISK_EXPORT void SetPos(int32_t PartsNumber, int32_t X, int32_t Y) {
    ChangePart(PartsNumber, [&](CParts& part) {
        part.X = X;
        part.Y = Y;
    });
}

// One setter and one getter per stored field.
#define LORROW_PART_SETTER(exportName, type, field)                                                 \
    ORBISK_EXPORT void exportName(int32_t PartsNumber, type value) {                                \
        ChangePart(PartsNumber, [&](CParts& part) { part.field = value; });                         \
    }
// The cast gives the fallback the export's own return type. The fallback is chosen per field:
// GetPartsOriginPosMode uses 1, where the other integer getters use 0.
#define LORROW_PART_GETTER(exportName, type, field, none)                                           \
    ORBISK_EXPORT type exportName(int32_t PartsNumber) {                                            \
        return ReadPart(PartsNumber, static_cast<type>(none), [](CParts& part) { return part.field; }); \
    }

// Each of these lines defines one export: SetZ(7, 3) assigns 3 to Z of part 7. There is no range
// check here, so SetAlpha with 300 passes on 300.
LORROW_PART_SETTER(SetZ, int32_t, Z)
LORROW_PART_SETTER(SetShow, bool, Show)
LORROW_PART_SETTER(SetAlpha, int32_t, Alpha)
LORROW_PART_SETTER(SetPartsDrawFilter, int32_t, DrawFilter)
LORROW_PART_SETTER(SetClickable, bool, Clickable)
LORROW_PART_SETTER(SetPartsOriginPosMode, int32_t, OriginPosMode)
LORROW_PART_SETTER(SetOnCursorShowLinkPartsNumber, int32_t, OnCursorShowLinkPartsNumber)
LORROW_PART_SETTER(SetPartsMessageWindowShowLink, bool, MessageWindowShowLink)
LORROW_PART_SETTER(SetPartsMagX, float, MagX)
LORROW_PART_SETTER(SetPartsMagY, float, MagY)
LORROW_PART_SETTER(SetPartsRotateX, float, RotateX)
LORROW_PART_SETTER(SetPartsRotateY, float, RotateY)
LORROW_PART_SETTER(SetPartsRotateZ, float, RotateZ)
LORROW_PART_SETTER(SetPartsAlphaClipperPartsNumber, int32_t, AlphaClipperPartsNumber)
LORROW_PART_SETTER(SetPartsPixelDecide, bool, PixelDecide)

LORROW_PART_GETTER(GetPartsX, int32_t, X, 0)
LORROW_PART_GETTER(GetPartsY, int32_t, Y, 0)
LORROW_PART_GETTER(GetPartsZ, int32_t, Z, 0)
LORROW_PART_GETTER(GetPartsShow, bool, Show, false)
LORROW_PART_GETTER(GetPartsAlpha, int32_t, Alpha, 0)
LORROW_PART_GETTER(GetPartsClickable, bool, Clickable, false)
LORROW_PART_GETTER(GetPartsOriginPosMode, int32_t, OriginPosMode, 1)
LORROW_PART_GETTER(GetPartsMessageWindowShowLink, bool, MessageWindowShowLink, false)

// A parent that would make the part its own ancestor is refused: the chain values walk
// the chain without end.
ORBISK_EXPORT void SetParentPartsNumber(int32_t PartsNumber, int32_t ParentPartsNumber) {
    CPartsList* parts = TheEngine().Parts();
    // The check has to come before the change. If part 1 already has parent 2, giving part 2 the
    // parent 1 would make the chain 1, 2, 1 and so on; the call is then dropped and part 2 keeps
    // its old parent.
    if (!parts || parts->WouldCloseCycle(PartsNumber, ParentPartsNumber)) return;
    ChangePart(PartsNumber, [&](CParts& part) { part.ParentPartsNumber = ParentPartsNumber; });
}

ORBISK_EXPORT bool SetPartsGroupNumber(int32_t PartsNumber, int32_t GroupNumber) {
    // ReadPart is used for a write because it returns a value: true comes from the lambda, so it
    // is given only when the assignment ran.
    return ReadPart(PartsNumber, false, [&](CParts& part) {
        part.GroupNumber = GroupNumber;
        return true;
    });
}

ORBISK_EXPORT bool SetPartsOnCursorSoundNumber(int32_t PartsNumber, int32_t SoundNumber) {
    return ReadPart(PartsNumber, false, [&](CParts& part) {
        part.OnCursorSoundNumber = SoundNumber;
        return true;
    });
}

// This number is stored in the part, unlike the engine's miss sound number, which EndClick sets
// back to 0.
ORBISK_EXPORT bool SetPartsClickSoundNumber(int32_t PartsNumber, int32_t SoundNumber) {
    return ReadPart(PartsNumber, false, [&](CParts& part) {
        part.ClickSoundNumber = SoundNumber;
        return true;
    });
}

ORBISK_EXPORT void SetPartsGroupDecideOnCursor(int32_t GroupNumber, bool DecideOnCursor) {
    // Parts() serves only as the test for a finished Init. Settings made earlier would be lost
    // anyway, since Init begins by clearing them.
    if (TheEngine().Parts()) TheEngine().Bindings().groups.GetGroupSetting(GroupNumber).DecideOnCursor = DecideOnCursor;
}

ORBISK_EXPORT void SetPartsGroupDecideClick(int32_t GroupNumber, bool DecideClick) {
    // A successful Load replaces the group settings as a whole, so a value set before it does not
    // survive.
    if (TheEngine().Parts()) TheEngine().Bindings().groups.GetGroupSetting(GroupNumber).DecideClick = DecideClick;
}
