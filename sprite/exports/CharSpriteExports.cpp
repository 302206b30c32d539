// The character-sprite exports: handles, their characters and attributes, save and load.
//
// A handle that names no character sprite makes a call do nothing (GetAlphaRate answers -1).
// A character sprite drives its sprite through the engine's own exports.
#include "TamselExports.h"
#include "TheEngine.h"

#include "IVMStruct.h"
#include "OwnedString.h"

#include <bit>

namespace {

// The exports a character sprite calls, as the game would call them.
class ExportCalls final : public CharSpriteEngine {
  public:
    // Going through the exports means their argument checks hold here too: a negative z or a blend
    // rate of 256 is reported and answered with false, and the sprite stays unchanged.
    int32_t GetUnuseNum(int32_t min) override { return SP_GetUnuseNum(min); }
    void SetTextSettings(const TextSpriteSettings& settings) override {
        // SP_SetTextSprite takes no settings, so they have to be placed in the core before the
        // text is set. This is the one shared set of the engine, and the new values stay there
        // after the call.
        if (EngineCore* core = TheEngine().Core()) core->textSettings = settings;
    }
    bool SetTextSprite(int32_t number, std::string_view text) override {
        // The export wants an IString, and a string_view need not end in a null character, so the
        // text is copied into an owned string that lives until this call returns.
        COwnedString copy{std::string(text)};
        return SP_SetTextSprite(number, &copy);
    }
    bool SetPos(int32_t number, int32_t x, int32_t y) override { return SP_SetPos(number, x, y); }
    bool SetZ(int32_t number, int32_t z) override { return SP_SetZ(number, z); }
    bool SetBlendRate(int32_t number, int32_t rate) override { return SP_SetBlendRate(number, rate); }
    bool SetShow(int32_t number, bool show) override { return SP_SetShow(number, show); }
    bool Delete(int32_t number) override { return SP_Delete(number); }
};

ExportCalls& Calls() {
    // One adapter serves every call. It is built on first use and holds no data of its own, so
    // sharing it between character sprites is harmless.
    static ExportCalls calls;
    return calls;
}

// The character sprite a handle names, after start-up; null otherwise.
CharSprite* Named(const char* name, int32_t handle) {
    EngineCore* core = CoreFor(name);
    return core ? core->charSprites.Find(handle) : nullptr;
}

template <class Change> void WithCharSprite(const char* name, int32_t handle, Change change) {
    // The lookup and the change run inside the same guard, and an unknown handle simply skips the
    // change. Setters built on this have no way to tell the caller that nothing happened.
    Guarded([&] {
        if (CharSprite* sprite = Named(name, handle)) change(*sprite);
    });
}

// A colour from a structure of four ints; false unless it is one.
bool ReadColor(void* member, TextColor& color) {
    // The cast is unchecked, so the caller must already know that the member is a structure;
    // ReadProps tests the two member types for that reason.
    auto* colour = static_cast<IVMStruct3*>(member);
    if (!colour || colour->GetNumof() < 4) return false;
    uint8_t bytes[4];
    for (int32_t i = 0; i < 4; ++i) {
        const auto* value = static_cast<const int32_t*>(colour->GetValue(i));
        if (!value) return false;
        bytes[i] = LowByte(*value);
    }
    // The colour is assigned only after all four values have been read, so a failed read leaves
    // the caller's colour as it was.
    color = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

// The settings of a props structure: Type, Size, Color, BoldWeight, EdgeWeight, EdgeColor.
// False unless it has those six members with structures where the colours go.
bool ReadProps(IVMStruct3* props, TextSpriteSettings& settings) {
    constexpr int32_t kColor = 2, kEdgeColor = 5;
    if (!props || props->GetNumof() < 6) return false;
    // Only the two colour members have their types tested, because they are about to be cast to
    // structures. The other four are read as plain 32-bit words.
    if (props->GetType(kColor) != kVMTypeStruct || props->GetType(kEdgeColor) != kVMTypeStruct) return false;
    int32_t words[6] = {};
    // Members 2 and 5 are left out because they are structures; their slots in words stay 0 and
    // are not used.
    for (int32_t i : {0, 1, 3, 4}) {
        const auto* value = static_cast<const int32_t*>(props->GetValue(i));
        if (!value) return false;
        words[i] = *value;
    }
    settings.Type = words[0];
    settings.Size = words[1];
    // The weights are stored as floats, and the word holds their bits. The word 0x3F800000 must
    // become 1.0; an ordinary conversion would make it 1065353216.
    settings.BoldWeight = std::bit_cast<float>(words[3]);
    settings.EdgeWeight = std::bit_cast<float>(words[4]);
    // A colour that cannot be read gives false after the other fields have already been filled, so
    // the caller must discard the settings on failure.
    return ReadColor(props->GetValue(kColor), settings.Color) &&
           ReadColor(props->GetValue(kEdgeColor), settings.EdgeColor);
}

} // namespace

ORBISK_EXPORT int32_t CharSpriteManager_CreateHandle() {
    return Guarded(-1, [] {
        EngineCore* core = CoreFor("CharSpriteManager_CreateHandle");
        return core ? core->charSprites.CreateHandle() : -1;
    });
}

ORBISK_EXPORT bool CharSpriteManager_ReleaseHandle(int32_t handle) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("CharSpriteManager_ReleaseHandle");
        // The manager receives the adapter on each call that may have to act on sprites; Save
        // works without it.
        return core && core->charSprites.ReleaseHandle(Calls(), handle);
    });
}

ORBISK_EXPORT void CharSpriteManager_Clear() {
    Guarded([] {
        if (EngineCore* core = CoreFor("CharSpriteManager_Clear")) core->charSprites.Clear(Calls());
    });
}

ORBISK_EXPORT void CharSpriteManager_Rebuild() {
    Guarded([] {
        if (EngineCore* core = CoreFor("CharSpriteManager_Rebuild")) core->charSprites.Rebuild(Calls());
    });
}

ORBISK_EXPORT bool CharSpriteManager_Save(IVMArray2* array) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("CharSpriteManager_Save");
        return core && core->charSprites.Save(array);
    });
}

ORBISK_EXPORT bool CharSpriteManager_Load(IVMArray2* array) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("CharSpriteManager_Load");
        return core && core->charSprites.Load(Calls(), array);
    });
}

ORBISK_EXPORT void CharSprite_Release(int32_t handle) {
    // This resets the character sprite itself and does not ask the manager to drop the handle;
    // CharSpriteManager_ReleaseHandle does that.
    WithCharSprite("CharSprite_Release", handle, [](CharSprite& sprite) { sprite.Reset(Calls()); });
}

ORBISK_EXPORT void CharSprite_SetChar(int32_t handle, IString* text, IVMStruct3* props) {
    WithCharSprite("CharSprite_SetChar", handle, [&](CharSprite& sprite) {
        // The structure is read into a local first, so malformed properties leave both the
        // character and the engine's text settings untouched.
        TextSpriteSettings settings;
        if (ReadProps(props, settings)) sprite.SetChar(Calls(), TextOf(text), settings);
    });
}

ORBISK_EXPORT void CharSprite_SetCharDirect(int32_t handle, const char* text, int32_t type, int32_t size, int32_t r,
                                            int32_t g, int32_t b, float bold, float edge, int32_t edgeR,
                                            int32_t edgeG, int32_t edgeB) {
    WithCharSprite("CharSprite_SetCharDirect", handle, [&](CharSprite& sprite) {
        // The values are matched by position: type, size, colour, bold weight, edge weight, edge
        // colour. Reordering the fields of TextSpriteSettings would silently mix them up. Both
        // colours get a fixed fourth value of 255, while CharSprite_SetChar takes it from the
        // structure.
        const TextSpriteSettings settings{type,
                                          size,
                                          {LowByte(r), LowByte(g), LowByte(b), 255},
                                          bold,
                                          edge,
                                          {LowByte(edgeR), LowByte(edgeG), LowByte(edgeB), 255}};
        // A null pointer counts as empty text, since a string cannot be built from null.
        sprite.SetChar(Calls(), text ? text : "", settings);
    });
}

ORBISK_EXPORT void CharSprite_SetPos(int32_t handle, int32_t x, int32_t y) {
    WithCharSprite("CharSprite_SetPos", handle, [&](CharSprite& sprite) { sprite.SetPos(Calls(), x, y); });
}

ORBISK_EXPORT void CharSprite_SetZ(int32_t handle, int32_t z) {
    WithCharSprite("CharSprite_SetZ", handle, [&](CharSprite& sprite) { sprite.SetZ(Calls(), z); });
}

ORBISK_EXPORT void CharSprite_SetAlphaRate(int32_t handle, int32_t rate) {
    // The rate is handed on without a range check at this point.
    WithCharSprite("CharSprite_SetAlphaRate", handle, [&](CharSprite& sprite) { sprite.SetAlphaRate(Calls(), rate); });
}

ORBISK_EXPORT void CharSprite_SetShow(int32_t handle, bool show) {
    WithCharSprite("CharSprite_SetShow", handle, [&](CharSprite& sprite) { sprite.SetShow(Calls(), show); });
}

ORBISK_EXPORT void CharSprite_GetChar(int32_t handle, IString* out) {
    WithCharSprite("CharSprite_GetChar", handle, [&](CharSprite& sprite) {
        // An unknown handle or a null string object leaves the output unwritten, so the caller
        // keeps whatever it held before.
        if (out) out->Set(sprite.GetChar().c_str());
    });
}

ORBISK_EXPORT int32_t CharSprite_GetAlphaRate(int32_t handle) {
    return Guarded(-1, [&] {
        CharSprite* sprite = Named("CharSprite_GetAlphaRate", handle);
        return sprite ? sprite->GetAlphaRate() : -1;
    });
}
