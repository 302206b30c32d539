// The text exports: the current text-sprite settings, text and dash sprites, font measures.
//
// None checks its arguments. The settings are the engine core's, shared with the character
// sprites; a text that cannot be drawn leaves the sprite as it was.
#include "TamselExports.h"
#include "TheEngine.h"

#include <string>

namespace {

// Changes the current settings, once the engine has started.
template <class Change> void ChangeSettings(const char* name, Change change) {
    // Without a core the change is dropped, not kept for later, so a setting made too early has to
    // be made again after the start.
    if (EngineCore* core = CoreFor(name)) change(core->textSettings);
}

} // namespace

ORBISK_EXPORT bool SP_SetTextSprite(int32_t nSP, IString* text) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_SetTextSprite");
        if (!core) return false;
        // The settings are read here, at the call. A later setter changes what the next call draws
        // and does nothing to this sprite.
        return AttachNewSurface(*core, nSP, core->textCache.GetTextSurface(core->textSettings, TextOf(text)));
    });
}

ORBISK_EXPORT void SP_SetTextSpriteType(int32_t type) {
    ChangeSettings("SP_SetTextSpriteType", [&](TextSpriteSettings& s) { s.Type = type; });
}

ORBISK_EXPORT void SP_SetTextSpriteSize(int32_t size) {
    ChangeSettings("SP_SetTextSpriteSize", [&](TextSpriteSettings& s) { s.Size = size; });
}

ORBISK_EXPORT void SP_SetTextSpriteColor(int32_t r, int32_t g, int32_t b) {
    // Only three parts come from the caller; the fourth is fixed at 255, and the whole colour is
    // replaced at once.
    ChangeSettings("SP_SetTextSpriteColor",
                   [&](TextSpriteSettings& s) { s.Color = {LowByte(r), LowByte(g), LowByte(b), 255}; });
}

ORBISK_EXPORT void SP_SetTextSpriteBoldWeight(float weight) {
    ChangeSettings("SP_SetTextSpriteBoldWeight", [&](TextSpriteSettings& s) { s.BoldWeight = weight; });
}

ORBISK_EXPORT void SP_SetTextSpriteEdgeWeight(float weight) {
    ChangeSettings("SP_SetTextSpriteEdgeWeight", [&](TextSpriteSettings& s) { s.EdgeWeight = weight; });
}

ORBISK_EXPORT void SP_SetTextSpriteEdgeColor(int32_t r, int32_t g, int32_t b) {
    // The edge colour is a field of its own, so setting the text colour leaves it alone.
    ChangeSettings("SP_SetTextSpriteEdgeColor",
                   [&](TextSpriteSettings& s) { s.EdgeColor = {LowByte(r), LowByte(g), LowByte(b), 255}; });
}

ORBISK_EXPORT bool SP_SetDashTextSprite(int32_t nSP, int32_t nWidth, int32_t nHeight) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_SetDashTextSprite");
        if (!core) return false;
        // The dash takes its size from the arguments and its look from the shared settings. It is
        // rendered on each call and does not go through textCache.
        return AttachNewSurface(*core, nSP, core->dashRenderer.Render(nWidth, nHeight, core->textSettings));
    });
}

ORBISK_EXPORT bool SP_GetFontDescent(int32_t* descent) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_GetFontDescent");
        // The pointer is tested here because the next line dereferences it to pass it on.
        if (!core || !descent) return false;
        return core->textCache.Renderer().GetFontDescent(core->textSettings, *descent);
    });
}

ORBISK_EXPORT bool SP_GetFontWidth(IString* text, int32_t* width) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_GetFontWidth");
        if (!core || !width) return false;
        // Uses the same settings as SP_SetTextSprite, so measure after setting them and before
        // drawing. No sprite is touched.
        return core->textCache.Renderer().GetFontWidth(core->textSettings, TextOf(text), *width);
    });
}
