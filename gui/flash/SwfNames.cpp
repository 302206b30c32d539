// The name tables of tag and action codes; unknown codes are shown by number.
#include "SwfNames.h"

#include "FormatString.h"

namespace {

// Turns tag and action codes into text for messages by scanning a constant table, with a formatted
// number for a code that has no row, so callers need no error path. The two kinds have separate
// tables because their numbers overlap: 28 is RemoveObject2 as a tag but ActionGetVariable (0x1C)
// as an action.
struct CodeName {
    int32_t code;
    const char* name;
};

constexpr CodeName kTagNames[] = {
    {0, "End"},
    {1, "ShowFrame"},
    {2, "DefineShape"},
    {9, "SetBackgroundColor"},
    {12, "DoAction"},
    {14, "SWFTag_DefineSound"},
    {15, "SWFTag_StartSound"},
    {18, "SoundStreamHead"},
    {19, "SoundStreamBlock"},
    {20, "DefineBitsLossless"},
    {26, "PlaceObject2"},
    {28, "RemoveObject2"},
    {32, "DefineShape3"},
    {33, "DefineText2"},
    {36, "DefineBitsLossless2"},
    {39, "DefineSprite"},
    {45, "SoundStreamHead2"},
    {48, "DefineFont2"},
    {69, "FileAttributes"},
    {70, "PlaceObject3"},
    {76, "SymbolClass"},
    {77, "Metadata"},
    {82, "DoABC"},
    {86, "DefineSceneAndFrameLabelData"},
};

constexpr CodeName kActionNames[] = {
    {0x04, "ActionNextFrame"},  {0x06, "ActionPlay"},        {0x07, "ActionStop"},
    {0x17, "ActionPop"},        {0x1C, "ActionGetVariable"}, {0x3D, "ActionCallFunction"},
    {0x52, "ActionCallMethod"}, {0x81, "ActionGotoFrame"},   {0x88, "ActionConstantPool"},
    {0x96, "ActionPush"},
};

// The table's size is deduced from the array, so a row can be added without updating a count. Null
// means no row matched.
template <size_t N> const char* Find(const CodeName (&table)[N], int32_t code) {
    for (const CodeName& entry : table)
        if (entry.code == code) return entry.name;
    return nullptr;
}

} // namespace

std::string SwfTagName(int32_t code) {
    if (const char* name = Find(kTagNames, code)) return name;
    return FormatString("Tag(%d)", code);
}

std::string SwfActionName(int32_t code) {
    if (const char* name = Find(kActionNames, code)) return name;
    // Two hex digits at least, padded with zero: code 5 gives ActionCode(0x05).
    return FormatString("ActionCode(0x%02x)", code);
}
