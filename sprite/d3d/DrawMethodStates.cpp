// DrawMethodStates: the rows of the draw-method table.
#include "DrawMethodStates.h"

#include <array>

namespace {

using Target = StateSetting::Target;

constexpr StateSetting Render(D3DRENDERSTATETYPE state, uint32_t value) {
    return {Target::Render, static_cast<uint32_t>(state), value};
}
constexpr StateSetting First(D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
    return {Target::FirstStage, static_cast<uint32_t>(state), value};
}
constexpr StateSetting Free(D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
    return {Target::FreeStage, static_cast<uint32_t>(state), value};
}
constexpr StateSetting kWhiteOnFreeStage{Target::WhiteOnFreeStage, 0, 0};

// Normal: the source over the target by its alpha; a sprite without alpha at full rate is
// a plain copy.
constexpr StateSetting kNormalAlpha[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
    Render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), First(D3DTSS_ALPHAOP, D3DTOP_MODULATE),
    First(D3DTSS_ALPHAARG1, D3DTA_TEXTURE), First(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)};
constexpr StateSetting kNormalTranslucent[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
    Render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), First(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2),
    First(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)};
constexpr StateSetting kNormalOpaque[] = {
    Render(D3DRS_ALPHABLENDENABLE, 0), Render(D3DRS_SRCBLEND, D3DBLEND_ONE), Render(D3DRS_DESTBLEND, D3DBLEND_ZERO),
    First(D3DTSS_ALPHAOP, D3DTOP_DISABLE), First(D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
    First(D3DTSS_ALPHAARG2, D3DTA_CURRENT)};

// Add: the source weighed by its alpha onto the target.
constexpr StateSetting kAddAlpha[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), Render(D3DRS_DESTBLEND, D3DBLEND_ONE),
    First(D3DTSS_ALPHAOP, D3DTOP_MODULATE), First(D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
    First(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)};
constexpr StateSetting kAddTranslucent[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), Render(D3DRS_DESTBLEND, D3DBLEND_ONE),
    First(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2), First(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)};
constexpr StateSetting kAddOpaque[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_ONE), Render(D3DRS_DESTBLEND, D3DBLEND_ONE),
    First(D3DTSS_ALPHAOP, D3DTOP_DISABLE)};

// Multiply: the target times the source colour; a see-through texel is first faded toward
// white by its alpha so that it leaves the target as it was.
constexpr StateSetting kMultiplyFaded[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_ZERO),
    Render(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR), Render(D3DRS_BLENDOP, D3DBLENDOP_ADD),
    First(D3DTSS_ALPHAOP, D3DTOP_MODULATE), First(D3DTSS_ALPHAARG1, D3DTA_DIFFUSE),
    First(D3DTSS_ALPHAARG2, D3DTA_TEXTURE), kWhiteOnFreeStage,
    Free(D3DTSS_COLORARG1, D3DTA_CURRENT), Free(D3DTSS_COLORARG2, D3DTA_TEXTURE),
    Free(D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA), Free(D3DTSS_ALPHAOP, D3DTOP_SELECTARG2),
    Free(D3DTSS_ALPHAARG2, D3DTA_CURRENT)};
constexpr StateSetting kMultiplyOpaque[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_ZERO),
    Render(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR), Render(D3DRS_BLENDOP, D3DBLENDOP_ADD)};

// Screen: the source added to the target weighed by the target's inverse; a see-through
// texel is first darkened by its alpha so that it adds nothing.
constexpr StateSetting kScreenFaded[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR),
    Render(D3DRS_DESTBLEND, D3DBLEND_ONE), Render(D3DRS_BLENDOP, D3DBLENDOP_ADD),
    First(D3DTSS_ALPHAOP, D3DTOP_MODULATE), First(D3DTSS_ALPHAARG1, D3DTA_DIFFUSE),
    First(D3DTSS_ALPHAARG2, D3DTA_TEXTURE), Free(D3DTSS_COLORARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE),
    Free(D3DTSS_COLORARG2, D3DTA_CURRENT), Free(D3DTSS_COLOROP, D3DTOP_MODULATE)};
constexpr StateSetting kScreenOpaque[] = {
    Render(D3DRS_ALPHABLENDENABLE, 1), Render(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR),
    Render(D3DRS_DESTBLEND, D3DBLEND_ONE), Render(D3DRS_BLENDOP, D3DBLENDOP_ADD)};

using namespace BlendCase;
constexpr uint8_t kFaded = SourceAlpha | Translucent;

const std::array<DrawMethodRow, 10> kRows = {{
    {0, SourceAlpha, kNormalAlpha, false},
    {0, Translucent, kNormalTranslucent, false},
    {0, Opaque, kNormalOpaque, false},
    {1, SourceAlpha, kAddAlpha, false},
    {1, Translucent, kAddTranslucent, false},
    {1, Opaque, kAddOpaque, false},
    {2, kFaded, kMultiplyFaded, true},
    {2, Opaque, kMultiplyOpaque, true},
    {3, kFaded, kScreenFaded, true},
    {3, Opaque, kScreenOpaque, true},
}};

} // namespace

uint8_t BlendCaseOf(bool hasAlpha, int32_t rate) {
    if (hasAlpha) return SourceAlpha;
    return rate == 255 ? Opaque : Translucent;
}

const DrawMethodRow* FindDrawMethodRow(int32_t method, uint8_t blendCase) {
    for (const DrawMethodRow& row : kRows)
        if (row.method == method && (row.cases & blendCase) != 0) return &row;
    return nullptr;
}
