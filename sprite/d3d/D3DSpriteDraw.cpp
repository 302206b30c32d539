// D3DSpriteSet: drawing the set, one textured quad a sprite, its states chosen by draw method.
#include "D3DSpriteSet.h"

#include "DrawMethodStates.h"
#include "IDrawD3DPluginManager.h"
#include "SpriteVertices.h"

namespace {

// Draws a built set: Draw walks order_, and DrawSprite gives each sprite its texture, the shared
// sampling states, its add colour if there is one and the table row for its draw method, then
// draws two triangles from the common vertex buffer. States go through the StateCache, while
// textures are set on the device directly. Whatever a sprite puts on the stages after the first is
// cleared again after its draw, so that the next sprite finds them unused. The set must have been
// built first, since the order, the buffer and each firstVertex come from Build. The first failure
// ends the walk.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
uint32_t LowByte(int32_t word) {
    return static_cast<uint32_t>(word) & 0xFFu;
}

// The add colour as the texture factor; 0 when nothing is added.
uint32_t TextureFactorOf(const SpriteColor& add) {
    // Packed as alpha, red, green, blue from the top byte down: red 16 alone gives 0x00100000.
    return LowByte(add.a) << 24 | LowByte(add.r) << 16 | LowByte(add.g) << 8 | LowByte(add.b);
}

// A stage that passes colour and alpha through: the state a stage is left in.
bool ClearStage(StateCache& cache, uint32_t stage) {
    // A disabled colour operation ends the stage chain, so no stage after this one takes part
    // either.
    return cache.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE) &&
           cache.SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE) &&
           cache.SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT) &&
           cache.SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE) &&
           cache.SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE) &&
           cache.SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// Depth testing and writing are off, so the draw order alone decides which sprite covers which.
// Stage 0 multiplies the texture by the vertex colour, which carries the multiply colour; its
// alpha operation is left to the draw method's row.
bool SetSamplingAndFirstStage(StateCache& cache, const D3DSprite& sprite) {
    // Only a transformed quad with filter type 1 is smoothed; every other sprite is point sampled.
    const uint32_t filter = sprite.transformMode == 1 && sprite.filterType == 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    return cache.SetRenderState(D3DRS_ZENABLE, 0) && cache.SetRenderState(D3DRS_ZWRITEENABLE, 0) &&
           cache.SetSamplerState(D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP) &&
           cache.SetSamplerState(D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP) &&
           cache.SetSamplerState(D3DSAMP_MAGFILTER, filter) && cache.SetSamplerState(D3DSAMP_MINFILTER, filter) &&
           cache.SetSamplerState(D3DSAMP_MIPFILTER, D3DTEXF_NONE) && cache.SetSamplerState(D3DSAMP_MAXANISOTROPY, 1) &&
           cache.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE) &&
           cache.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE) &&
           cache.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

// Stage 1 adds the colour to what stage 0 made, the alpha too when the added alpha counts.
bool SetAddColor(StateCache& cache, const SpriteColor& add, uint32_t factor) {
    if (!cache.SetRenderState(D3DRS_TEXTUREFACTOR, factor) ||
        !cache.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD) ||
        !cache.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR) ||
        !cache.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT))
        return false;
    // Stage 1's alpha operation then stays disabled, and stage 0's alpha passes on unchanged.
    if (add.a <= 0) return true;
    return cache.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_ADD) &&
           cache.SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TFACTOR) &&
           cache.SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// Plays the row's settings in their order and stops at the first one refused. The caller names the
// free stage, so one row serves sprites both with and without an add colour.
bool ApplyRow(IDirect3DDevice9& device, StateCache& cache, const DrawMethodRow& row, uint32_t freeStage,
              IDirect3DTexture9* white) {
    using Target = StateSetting::Target;
    for (const StateSetting& setting : row.settings) {
        // Starts as false, so a target that no case handles fails the row.
        bool set = false;
        switch (setting.target) {
        case Target::Render:
            set = cache.SetRenderState(static_cast<D3DRENDERSTATETYPE>(setting.state), setting.value);
            break;
        case Target::FirstStage:
            set = cache.SetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(setting.state), setting.value);
            break;
        case Target::FreeStage:
            set = cache.SetTextureStageState(freeStage, static_cast<D3DTEXTURESTAGESTATETYPE>(setting.state),
                                             setting.value);
            break;
        case Target::WhiteOnFreeStage:
            // The white texture may be null when it could not be made; that just unbinds the
            // stage.
            set = SUCCEEDED(device.SetTexture(freeStage, white));
            break;
        }
        if (!set) return false;
    }
    return true;
}

} // namespace

bool D3DSpriteSet::DrawSprite(IDirect3DDevice9& device, StateCache& cache, D3DSprite& sprite) {
    // A skipped sprite counts as success, so Draw goes on to the next one.
    if (!sprite.surface || !sprite.texture || sprite.rate <= 0 || !sprite.show || sprite.custom) return true;
    if (sprite.plugin) {
        // The plug-in draws in place of the quad, before any state is set for this sprite.
        if (!static_cast<D3DSpritePlugin*>(sprite.plugin)->Draw()) return false;
        // The plug-in may have set anything.
        cache.Forget();
        return true;
    }
    if (FAILED(device.SetTexture(0, sprite.texture)) || !SetSamplingAndFirstStage(cache, sprite)) return false;
    const uint32_t factor = TextureFactorOf(sprite.addColor);
    if (factor != 0 && !SetAddColor(cache, sprite.addColor, factor)) return false;
    // The add colour takes stage 1, which moves a Multiply or Screen fade to stage 2; without an
    // add colour the fade sits on stage 1.
    const uint32_t freeStage = factor != 0 ? 2 : 1;
    // A surface with alpha takes the SourceAlpha row at any rate. Without alpha, rate 255 looks up
    // Opaque and rate 128 Translucent.
    const DrawMethodRow* row = FindDrawMethodRow(sprite.drawMethod, BlendCaseOf(sprite.surface->HasAlpha(), sprite.rate));
    if (row && !ApplyRow(device, cache, *row, freeStage, sprite.white)) return false;
    if (!cache.SetFVF(kSpriteVertexFormat) || !cache.SetStreamSource(vertexBuffer_, kSpriteVertexStride)) return false;
    // Two triangles use the sprite's four vertices; the third sprite in the order starts at vertex
    // 8.
    if (FAILED(device.DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(sprite.firstVertex), 2))) return false;

    // Undoes SetAddColor, or the next sprite without an add colour would still have this one added
    // to it.
    if (factor != 0 && (!cache.SetRenderState(D3DRS_TEXTUREFACTOR, kOpaqueWhite) || !ClearStage(cache, 1))) return false;
    // With an add colour the fade was on stage 2, so stages 1 and 2 are both unbound and cleared;
    // otherwise stage 1 is enough.
    if (row && row->clearsFreeStages) {
        if (FAILED(device.SetTexture(1, nullptr)) || !ClearStage(cache, 1)) return false;
        if (factor != 0 && (!cache.SetRenderState(D3DRS_TEXTUREFACTOR, kOpaqueWhite) ||
                            FAILED(device.SetTexture(2, nullptr)) || !ClearStage(cache, 2)))
            return false;
    }
    return true;
}

bool D3DSpriteSet::Draw(IDirect3DDevice9& device, StateCache& cache) {
    // An empty set leaves the device's states untouched.
    if (order_.empty()) return true;
    for (D3DSprite* sprite : order_)
        if (!DrawSprite(device, cache, *sprite)) return false;
    // Blending goes back to a plain copy and stage 0's alpha operation to disabled, whatever the
    // last sprite's row chose. This is not reached when a sprite fails.
    return cache.SetRenderState(D3DRS_ALPHABLENDENABLE, 0) && cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE) &&
           cache.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO) &&
           cache.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE) &&
           cache.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE) &&
           cache.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}
