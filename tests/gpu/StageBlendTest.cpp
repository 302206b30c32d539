// The texture stages and blending of the sprite engine's draw methods against a CPU model of
// the fixed-function pipeline: each case sets its states on a fresh device and on the model,
// draws a 2 x 2 texture over a known background, and every channel must agree within 1.
#include "GpuHarness.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Checks textured, blended draws by working out the same pixels on the CPU. For each pairing of a
// draw method and an add colour the test makes a new device and a new PipelineModel, and States
// writes stage and blend states to both so that they stay in step. The order matters: stage 0 is
// set up first, an add colour then takes stage 1, and the method gets the next free stage.
// PipelineModel::Draw runs the stages and the blend for one texel, and PixelNear compares the
// result with the device's pixel. Colours keep alpha at index 0, the order Channel uses.
struct Colour {
    float c[4]; // a, r, g, b in 0 to 1
};

Colour FromPixel(uint32_t pixel) {
    Colour colour;
    for (int a = 0; a < 4; ++a) colour.c[a] = static_cast<float>(Channel(pixel, a)) / 255.0f;
    return colour;
}

// Clamps before rounding, as a target with 8 bits per channel does: a blended 1.25 becomes 255
// instead of spilling into the next channel.
uint32_t ToPixel(const Colour& colour) {
    uint32_t pixel = 0;
    for (int a = 0; a < 4; ++a)
        pixel |= static_cast<uint32_t>(std::lround(std::clamp(colour.c[a], 0.0f, 1.0f) * 255.0f)) << (24 - 8 * a);
    return pixel;
}

// The pipeline as documented: the states start at their documented defaults, the stages run
// until the first disabled colour operation, then the blend.
struct PipelineModel {
    // States a method leaves alone are judged by these defaults, so they must match a new device.
    // "multiply opaque", for example, sets only the blending and relies on them for its alpha.
    uint32_t stages[4][6] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
        {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT},
        {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT},
        {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT}};
    bool blend = false;
    uint32_t source = D3DBLEND_ONE, dest = D3DBLEND_ZERO;
    uint32_t factor = 0xFFFFFFFF;

    // Computes one channel of one stage. The default case hands back the running value, which is
    // how a disabled alpha operation keeps the alpha while the stage still computes colour.
    // Addition saturates here, before the next stage can use the sum.
    static float Operation(uint32_t op, float first, float second, float currentAlpha, float current) {
        switch (op) {
        case D3DTOP_SELECTARG1: return first;
        case D3DTOP_SELECTARG2: return second;
        case D3DTOP_MODULATE: return first * second;
        case D3DTOP_ADD: return std::min(first + second, 1.0f);
        case D3DTOP_BLENDCURRENTALPHA: return first * currentAlpha + second * (1 - currentAlpha);
        default: return current;
        }
    }

    // Texels per stage: the sprite's for stage 0, white for the others.
    Colour Stages(const Colour& diffuse, const Colour& texel) const {
        // Before the first stage has run, the current colour is the diffuse colour.
        Colour current = diffuse;
        const Colour white = FromPixel(0xFFFFFFFF), tfactor = FromPixel(factor);
        // The first disabled colour operation ends the run, so later stages have no effect even if
        // their alpha operation is set.
        for (int stage = 0; stage < 4 && stages[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++stage) {
            const Colour& texture = stage == 0 ? texel : white;
            auto argument = [&](uint32_t which, int channel) {
                // The argument value, once the replicate flag is masked off, is the index into
                // this list, so the order must follow the D3DTA constants. An argument beyond
                // these four has no entry. With the flag set, the source's alpha stands in for the
                // channel asked for.
                const Colour* sources[] = {&diffuse, &current, &texture, &tfactor};
                const Colour& from = *sources[which & ~D3DTA_ALPHAREPLICATE];
                return (which & D3DTA_ALPHAREPLICATE) ? from.c[0] : from.c[channel];
            };
            const uint32_t* s = stages[stage];
            // The result is collected apart from current because colour and alpha both read the
            // previous stage's output. Written in place, the new alpha would already change a
            // colour operation that blends by current alpha.
            Colour next;
            next.c[0] = Operation(s[D3DTSS_ALPHAOP], argument(s[D3DTSS_ALPHAARG1], 0), argument(s[D3DTSS_ALPHAARG2], 0),
                                  current.c[0], current.c[0]);
            for (int channel = 1; channel < 4; ++channel)
                next.c[channel] = Operation(s[D3DTSS_COLOROP], argument(s[D3DTSS_COLORARG1], channel),
                                            argument(s[D3DTSS_COLORARG2], channel), current.c[0], current.c[channel]);
            current = next;
        }
        return current;
    }

    // Gives the weight for one channel. Alpha goes through the same choice as the colours, so a
    // colour factor uses the alpha value when channel is 0. A blend value not listed counts as
    // one.
    static float Factor(uint32_t blend, const Colour& source, const Colour& dest, int channel) {
        switch (blend) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 1;
        case D3DBLEND_SRCCOLOR: return source.c[channel];
        case D3DBLEND_SRCALPHA: return source.c[0];
        case D3DBLEND_INVSRCALPHA: return 1 - source.c[0];
        case D3DBLEND_INVDESTCOLOR: return 1 - dest.c[channel];
        }
        return 1;
    }

    uint32_t Draw(const Colour& diffuse, const Colour& texel, uint32_t background) const {
        const Colour source = Stages(diffuse, texel);
        // With blending off the source replaces the background, whatever factors are set.
        if (!blend) return ToPixel(source);
        const Colour dest = FromPixel(background);
        Colour out;
        // The two weighted parts are added and rounded once, at the end. For the screen factors, a
        // source of 0.5 over 0.4 gives 0.5 * (1 - 0.4) + 0.4 = 0.7.
        for (int channel = 0; channel < 4; ++channel)
            out.c[channel] = source.c[channel] * Factor(this->source, source, dest, channel) +
                             dest.c[channel] * Factor(this->dest, source, dest, channel);
        return ToPixel(out);
    }
};

// Sets a state on the device and in the model alike.
class States {
  public:
    // Holds a plain pointer and a reference, so the device and the model must both outlive this
    // object.
    States(IDirect3DDevice9* device, PipelineModel& model) : device_(device), model_(model) {}
    void Stage(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
        EXPECT_EQ(device_->SetTextureStageState(stage, type, value), D3D_OK);
        model_.stages[stage][type] = value;
    }
    void Render(D3DRENDERSTATETYPE state, uint32_t value) {
        EXPECT_EQ(device_->SetRenderState(state, value), D3D_OK);
        // The model follows only these four states. Others, such as the blend operation, go to the
        // device alone, so a case may only use addition there.
        if (state == D3DRS_ALPHABLENDENABLE) model_.blend = value != 0;
        if (state == D3DRS_SRCBLEND) model_.source = value;
        if (state == D3DRS_DESTBLEND) model_.dest = value;
        if (state == D3DRS_TEXTUREFACTOR) model_.factor = value;
    }
    void Blend(bool on, uint32_t source, uint32_t dest) {
        Render(D3DRS_ALPHABLENDENABLE, on);
        Render(D3DRS_SRCBLEND, source);
        Render(D3DRS_DESTBLEND, dest);
    }
    // Works on stage 0. An argument given as kUnset is skipped on both sides and keeps its earlier
    // value.
    void StageAlpha(uint32_t op, uint32_t first, uint32_t second) {
        Stage(0, D3DTSS_ALPHAOP, op);
        if (first != kUnset) Stage(0, D3DTSS_ALPHAARG1, first);
        if (second != kUnset) Stage(0, D3DTSS_ALPHAARG2, second);
    }
    static constexpr uint32_t kUnset = 0xFFFF;

  private:
    IDirect3DDevice9* device_;
    PipelineModel& model_;
};

constexpr uint32_t kUnset = States::kUnset;

// The draw methods: blend and stage states, the next free stage given. Opaque ones draw at
// rate 255, the others at 128.
struct Method {
    const char* name;
    // Selects the texel table with alpha or the opaque one; the next flag selects the diffuse
    // alpha.
    bool textureHasAlpha;
    bool opaque;
    // Receives the first stage not taken by the add colour; methods that need no extra stage
    // ignore it.
    std::function<void(States&, uint32_t freeStage)> set;
};

const Method kMethods[] = {
    {"normal with alpha", true, false,
     [](States& s, uint32_t) {
         // The texture's alpha and the rate are multiplied into the source weight: 0x80 times 0x80
         // gives about 0.25, leaving 0.75 for the background.
         s.Blend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
         s.StageAlpha(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
     }},
    {"normal at a rate", false, false,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
         // Alpha comes from the diffuse colour alone, so the rate applies evenly and the texture's
         // alpha is not consulted.
         s.StageAlpha(D3DTOP_SELECTARG2, kUnset, D3DTA_DIFFUSE);
     }},
    {"normal opaque", false, true,
     [](States& s, uint32_t) {
         s.Blend(false, D3DBLEND_ONE, D3DBLEND_ZERO);
         s.StageAlpha(D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
     }},
    {"add with alpha", true, false,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
         s.StageAlpha(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
     }},
    {"add at a rate", false, false,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_SRCALPHA, D3DBLEND_ONE);
         s.StageAlpha(D3DTOP_SELECTARG2, kUnset, D3DTA_DIFFUSE);
     }},
    {"add opaque", false, true,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_ONE, D3DBLEND_ONE);
         s.StageAlpha(D3DTOP_DISABLE, kUnset, kUnset);
     }},
    {"multiply with alpha", true, false,
     [](States& s, uint32_t stage) {
         // The background is multiplied by the source colour, and the source itself adds nothing.
         // Alpha has no part in these factors, so it must be worked into the colour by the extra
         // stage.
         s.Blend(true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
         s.Render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
         s.StageAlpha(D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
         s.Stage(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
         s.Stage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
         // Blends the colour with the white texture by the current alpha: colour * alpha + white *
         // (1 - alpha). At alpha 0 this is white, and multiplying by white leaves the background
         // as it was.
         s.Stage(stage, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
         // Passes the alpha on unchanged through the extra stage.
         s.Stage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
         s.Stage(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
     }},
    {"multiply opaque", false, true,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
         s.Render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
     }},
    {"screen with alpha", true, false,
     [](States& s, uint32_t stage) {
         s.Blend(true, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE);
         s.Render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
         s.StageAlpha(D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
         // Scales the colour by its own alpha, since the screen factors do not use source alpha. A
         // texel with alpha 0 becomes black and adds nothing to the background.
         s.Stage(stage, D3DTSS_COLORARG1, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE);
         s.Stage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
         s.Stage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
     }},
    {"screen opaque", false, true,
     [](States& s, uint32_t) {
         s.Blend(true, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE);
         s.Render(D3DRS_BLENDOP, D3DBLENDOP_ADD);
     }},
};

} // namespace

TEST(StageBlendTest, EveryDrawMethodMatchesTheModelWithAndWithoutAnAddColour) {
    const uint32_t background = 0xFF60A040;
    // Covers half, zero, full and low alpha. The texel with zero alpha is white, so any colour
    // leaking through it would be plain to see.
    const uint32_t alphaTexels[] = {0x80C04020, 0x00FFFFFF, 0xFF2080F0, 0x40102030};
    const uint32_t opaqueTexels[] = {0xFFC04020, 0xFFFFFFFF, 0xFF2080F0, 0xFF000000};
    // The diffuse colour tints the texels; add colours with and without alpha.
    const uint32_t addColours[] = {0, 0x30201008, 0x00402000};
    for (const Method& method : kMethods) {
        for (uint32_t addColour : addColours) {
            SCOPED_TRACE(testing::Message() << method.name << ", add colour " << std::hex << addColour);
            // A new device for each pairing starts from the defaults, as the new model does;
            // states left by an earlier method would break the match.
            GpuHarness gpu(2, 2);
            IDirect3DDevice9* device = gpu.Device();
            ASSERT_TRUE(device);
            PipelineModel model;
            States states(device, model);
            // The alpha is the rate, 255 or 128. The unequal red, green and blue tint makes a
            // mix-up of channels visible.
            const uint32_t diffuse = (method.opaque ? 0xFF000000u : 0x80000000u) | 0x00F0C0FF;
            const uint32_t* texels = method.textureHasAlpha ? alphaTexels : opaqueTexels;
            Released<IDirect3DTexture9> texture{gpu.MakeTexture(2, 2, std::vector<uint32_t>(texels, texels + 4))};
            Released<IDirect3DTexture9> white{gpu.MakeTexture(1, 1, {0xFFFFFFFF})};
            device->SetTexture(0, texture);
            // The set-up every sprite draws with.
            device->SetRenderState(D3DRS_ZENABLE, 0);
            device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
            states.Stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            states.Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            states.Stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            uint32_t freeStage = 1;
            if (addColour) {
                states.Render(D3DRS_TEXTUREFACTOR, addColour);
                // Adds the constant to the tinted texel. Red 0xC0 tinted by 0xF0 is about 181, and
                // the 0x20 of the first add colour raises it to about 213.
                states.Stage(1, D3DTSS_COLOROP, D3DTOP_ADD);
                states.Stage(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
                states.Stage(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
                // An add colour without alpha leaves this stage's alpha operation disabled, so the
                // alpha of stage 0 passes through.
                if (addColour >> 24) {
                    states.Stage(1, D3DTSS_ALPHAOP, D3DTOP_ADD);
                    states.Stage(1, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
                    states.Stage(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
                }
                freeStage = 2;
            }
            // The model assumes white for stages after the first, so the device needs a white
            // texture where a method may sample one.
            device->SetTexture(freeStage, white);
            method.set(states, freeStage);

            device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            gpu.DrawQuad(0, 0, 2, 2, 0, 0, 1, 1, diffuse);
            const std::vector<uint32_t> pixels = gpu.ReadTarget();
            ASSERT_EQ(pixels.size(), 4u);
            // The quad maps one texel to one pixel and both arrays run row by row, so index i
            // means the same place in each.
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(PixelNear(pixels[i], model.Draw(FromPixel(diffuse), FromPixel(texels[i]), background), 1))
                    << "texel " << i;
        }
    }
}
