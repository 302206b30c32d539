// The sprite engine's GPU view on a recording device: the states each draw method sets,
// the state cache, the sets' membership, textures, quads, device loss, transitions, sprite
// plug-ins and the failure messages.
#include "CPRAX.h"
#include "EngineModules.h"
#include "FakeHost.h"
#include "FramePacingFakes.h"
#include "MessageBoxLog.h"
#include "RecordingDevice.h"
#include "SpriteVertices.h"
#include "StateCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A sprite plug-in that counts its calls and answers as told.
class FakeSpritePlugin final : public D3DSpritePlugin {
  public:
    // Counts without ever deleting, because the tests keep the plug-in on the stack and compare
    // the number directly.
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    // The comma counts the call first and then returns the prepared answer, so failed calls are
    // counted too.
    bool OnBuild() override { return ++builds, buildsWork; }
    bool Draw() override { return ++draws, drawsWork; }
    // The one reference to begin with is the test's own, so a count of 1 at the end means that the
    // engine has let go.
    int32_t references = 1;
    int32_t builds = 0, draws = 0;
    bool buildsWork = true, drawsWork = true;
};

// Builds a line as the log holds it: caption, tab, then the text with each line break written as a
// backslash and an n. The search goes on two characters further, behind what was just inserted.
std::string Box(std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return "Ferrimont.dll\t" + text;
}

class D3DSpritePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The host needs its device before a test asks for the GPU view; the engine itself starts
        // in the software view.
        host.dx.device = &device;
        ASSERT_TRUE(engine.Init(&host, 1 << 20));
        core = engine.Core();
        ASSERT_NE(core, nullptr);
    }
    // Runs for every test, so each has to detach its plug-ins and release its own objects first.
    // The device must be back to the one reference it started with and have no live textures or
    // buffers.
    void TearDown() override {
        EXPECT_EQ(engine.Release(), 0);
        EXPECT_TRUE(host.AllReferencesReturned());
        EXPECT_THAT(host.dx.listeners, IsEmpty());
        EXPECT_EQ(device.references, 1);
        EXPECT_EQ(device.liveObjects, 0);
    }
    // A failed assertion in here ends this helper but not the calling test.
    void EnterDirect3D() { ASSERT_TRUE(core->SetViewMode(1)); }

    // Selects which factory call makes the surface, and with it whether colour and alpha both
    // exist.
    enum class Planes { ColourAndAlpha, ColourOnly, AlphaOnly };
    // A sprite of the scene with a new surface whose pixel x, y is `paint`(x, y) (B, G, R, A
    // from the low byte up).
    template <class Paint = uint32_t (*)(int32_t, int32_t)>
    SpriteRecord& Sprite(int32_t number, int32_t width, int32_t height, Planes planes = Planes::ColourAndAlpha,
                         Paint paint = [](int32_t, int32_t) { return 0x80402010u; }) {
        // The default painter is a captureless lambda, and the template argument has a default
        // because a default function argument cannot deduce it. Its value 0x80402010 means blue
        // 10, green 20, red 40 and alpha 80, in hexadecimal.
        ISurfaceFactory* factory = core->surfaceFactory;
        ISurface* surface = planes == Planes::ColourAndAlpha ? factory->Create(width, height, 32)
                            : planes == Planes::ColourOnly   ? factory->CreatePixelOnly(width, height, 32)
                                                             : factory->CreateAlphaOnly(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t value = paint(x, y);
                std::memcpy(surface->PixelAddress(x, y), &value, 4);
            }
        // A second call with the same number swaps the surface and keeps the other fields. The
        // tests use this to show the engine a changed picture on an unchanged sprite.
        SpriteRecord* record = core->table.FindOrCreateSprite(number);
        SetSpriteSurface(*record, surface);
        surface->Release();
        return *record;
    }
    // Throws if the sprite is not in the scene's set, so a test that calls it also asserts
    // membership.
    D3DSprite& Built(int32_t number) { return *core->d3dView.sceneSet.Sprites().at(number); }
    RecordedTexture& TextureOf(int32_t number) { return *static_cast<RecordedTexture*>(Built(number).texture); }
    // Readable once sprite 1 has been built with a white texture. The draw method test therefore
    // asks for the name after Update and only for looks that use it.
    std::string WhiteName() { return static_cast<RecordedTexture*>(Built(1).white)->name; }
    // The vertices of the last buffer made, or of the last one of `vertices` vertices.
    std::vector<D3DSpriteVertex> Vertices(RecordingDevice& on, size_t count = 0) {
        // The last match wins. Without a buffer of the wanted size the result falls back to the
        // newest one, so callers should check the size or know that it exists.
        const RecordedVertexBuffer* buffer = on.madeBuffers.back();
        for (const RecordedVertexBuffer* made : on.madeBuffers)
            if (made->bytes.size() == count * sizeof(D3DSpriteVertex)) buffer = made;
        const std::vector<uint8_t>& bytes = buffer->bytes;
        // Copied byte by byte into real vertices, since the recorded buffer is raw bytes.
        std::vector<D3DSpriteVertex> vertices(bytes.size() / sizeof(D3DSpriteVertex));
        std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(D3DSpriteVertex));
        return vertices;
    }

    FakeHost host{320, 240};
    RecordingDevice device;
    EngineModules modules{host};
    RecordingSleep sleep;
    FixedWindowActivity activity;
    // Declared after the sleep and activity objects it is built with, so it is destroyed before
    // them.
    CPRAX engine{sleep, activity};
    EngineCore* core = nullptr;
};

// --- What each sprite sets ---

TEST_F(D3DSpritePathTest, EachDrawMethodSetsItsBlendAndStagesAndLeavesTheDeviceAsItFoundIt) {
    EnterDirect3D();
    // The name picks the expected list. The first two looks differ in rate but expect the same
    // states, because a surface with alpha needs blending even at full rate.
    struct Look {
        Planes planes;
        int32_t rate;
        const char* name;
    };
    // "s:" is the first stage the add colour leaves free.
    const std::vector<std::string> normalFaded = {"ALPHABLENDENABLE=TRUE", "SRCBLEND=SRCALPHA", "DESTBLEND=INVSRCALPHA"};
    struct Case {
        int32_t method;
        std::vector<std::string> alpha, translucent, opaque;
    };
    // Source zero and destination times source colour multiply the two. White leaves the target
    // alone under this blend, so fading has to move the source towards white.
    const std::vector<std::string> multiplyBlend = {"ALPHABLENDENABLE=TRUE", "SRCBLEND=ZERO", "DESTBLEND=SRCCOLOR",
                                                    "BLENDOP=ADD"};
    // The source is weighted by the inverted target and the target is added in full. Black changes
    // nothing here, so fading only has to darken the source.
    const std::vector<std::string> screenBlend = {"ALPHABLENDENABLE=TRUE", "SRCBLEND=INVDESTCOLOR", "DESTBLEND=ONE",
                                                  "BLENDOP=ADD"};
    // Takes the first list by value, so the shared prefixes stay intact for the next use.
    const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // BLENDCURRENTALPHA weighs its first argument by alpha and the second by the rest. At alpha
    // 0.5 a colour of 0.2 becomes 0.2 * 0.5 + 1 * 0.5 = 0.6, halfway to white. That needs a white
    // texture and a stage of its own behind stage 0.
    const std::vector<std::string> multiplyFade = {
        "0:ALPHAOP=MODULATE", "0:ALPHAARG1=DIFFUSE", "0:ALPHAARG2=TEXTURE", "SetTexture s WHITE",
        "s:COLORARG1=CURRENT", "s:COLORARG2=TEXTURE", "s:COLOROP=BLENDCURRENTALPHA", "s:ALPHAOP=SELECTARG2",
        "s:ALPHAARG2=CURRENT"};
    // The current colour is multiplied by its own replicated alpha, which scales it towards black
    // without any extra texture.
    const std::vector<std::string> screenFade = {"0:ALPHAOP=MODULATE", "0:ALPHAARG1=DIFFUSE", "0:ALPHAARG2=TEXTURE",
                                                 "s:COLORARG1=CURRENT|ALPHAREPLICATE", "s:COLORARG2=CURRENT",
                                                 "s:COLOROP=MODULATE"};
    // A surface without alpha takes the blend alpha from the diffuse colour alone, hence
    // SELECTARG2. With an alpha plane, texture and diffuse alpha are multiplied.
    const Case cases[] = {
        {0, join(normalFaded, {"0:ALPHAOP=MODULATE", "0:ALPHAARG1=TEXTURE", "0:ALPHAARG2=DIFFUSE"}),
         join(normalFaded, {"0:ALPHAOP=SELECTARG2", "0:ALPHAARG2=DIFFUSE"}),
         {"ALPHABLENDENABLE=FALSE", "SRCBLEND=ONE", "DESTBLEND=ZERO", "0:ALPHAOP=DISABLE", "0:ALPHAARG1=TEXTURE",
          "0:ALPHAARG2=CURRENT"}},
        {1,
         {"ALPHABLENDENABLE=TRUE", "SRCBLEND=SRCALPHA", "DESTBLEND=ONE", "0:ALPHAOP=MODULATE", "0:ALPHAARG1=TEXTURE",
          "0:ALPHAARG2=DIFFUSE"},
         {"ALPHABLENDENABLE=TRUE", "SRCBLEND=SRCALPHA", "DESTBLEND=ONE", "0:ALPHAOP=SELECTARG2", "0:ALPHAARG2=DIFFUSE"},
         {"ALPHABLENDENABLE=TRUE", "SRCBLEND=ONE", "DESTBLEND=ONE", "0:ALPHAOP=DISABLE"}},
        {2, join(multiplyBlend, multiplyFade), join(multiplyBlend, multiplyFade), multiplyBlend},
        {3, join(screenBlend, screenFade), join(screenBlend, screenFade), screenBlend},
        {7, {}, {}, {}}, // no such method: nothing is set
    };
    const Look looks[] = {{Planes::ColourAndAlpha, 255, "alpha"},
                          {Planes::ColourAndAlpha, 128, "alpha"},
                          {Planes::ColourOnly, 128, "translucent"},
                          {Planes::ColourOnly, 255, "opaque"}};
    struct Add {
        SpriteColor color;
        std::vector<std::string> states;
    };
    // The factor is written alpha first, so red 10, green 20 and blue 30 give 000A141E. An alpha
    // of 0x105 keeps its low byte 5, and only then are the alpha operations of stage 1 set as
    // well.
    const Add adds[] = {
        {{0, 0, 0, 0}, {}},
        {{10, 20, 30, 0}, {"TEXTUREFACTOR=000A141E", "1:COLOROP=ADD", "1:COLORARG1=TFACTOR", "1:COLORARG2=CURRENT"}},
        {{0, 0, 0, 0x105},
         {"TEXTUREFACTOR=05000000", "1:COLOROP=ADD", "1:COLORARG1=TFACTOR", "1:COLORARG2=CURRENT", "1:ALPHAOP=ADD",
          "1:ALPHAARG1=TFACTOR", "1:ALPHAARG2=CURRENT"}},
    };
    for (const Case& c : cases)
        for (const Look& look : looks)
            for (const Add& add : adds) {
                SCOPED_TRACE(testing::Message() << "method " << c.method << ", " << look.name << " at " << look.rate
                                                << ", add " << add.states.size());
                // Sprite 1 is reused for all 60 combinations, so method, rate and add colour are
                // set each time and nothing carries over from the round before.
                SpriteRecord& sprite = Sprite(1, 4, 4, look.planes);
                sprite.drawMethod = c.method;
                sprite.rate = look.rate;
                sprite.addColor = add.color;
                device.ForgetLog();
                ASSERT_TRUE(engine.Update());
                // The add colour occupies stage 1 when present, which pushes the fade to stage 2.
                const std::string freeStage = add.states.empty() ? "1" : "2";
                std::vector<std::string> expected = add.states;
                const std::vector<std::string>& method =
                    std::string(look.name) == "alpha" ? c.alpha : std::string(look.name) == "translucent" ? c.translucent : c.opaque;
                // Works on a copy of each line, because the templates serve several combinations.
                // The stage digit replaces the letter s, so "s:COLOROP=MODULATE" becomes
                // "2:COLOROP=MODULATE" when an add colour is present.
                for (std::string line : method) {
                    if (line == "SetTexture s WHITE") line = "SetTexture " + freeStage + " " + WhiteName();
                    if (line.rfind("s:", 0) == 0) line = freeStage + line.substr(1);
                    expected.push_back(line);
                }
                // The range contains its start marker but not its end, so the first line is
                // removed before the comparison.
                std::vector<std::string> sent = device.Between("0:COLORARG2=DIFFUSE", "SetFVF");
                ASSERT_FALSE(sent.empty());
                sent.erase(sent.begin());
                EXPECT_THAT(sent, ElementsAreArray(expected));
                EXPECT_EQ(device.Count("DrawPrimitive"), 1u);

                // Afterwards only stage 0 does anything and nothing blends.
                for (const std::string stage : {"1", "2"})
                    for (const char* op : {":COLOROP", ":ALPHAOP"}) {
                        // Looks before it indexes, because operator[] would insert a zero for a
                        // state that was never sent, and zero is not the expected value.
                        if (device.state.count(stage + op)) {
                            EXPECT_EQ(device.state[stage + op], uint32_t{D3DTOP_DISABLE}) << stage + op;
                        }
                    }
                for (uint32_t stage : {1u, 2u}) {
                    if (device.textures.count(stage)) {
                        EXPECT_EQ(device.textures[stage], "null") << stage;
                    }
                }
                // An add colour leaves the factor at all ones again, so the next sprite does not
                // inherit it.
                if (device.state.count("TEXTUREFACTOR")) {
                    EXPECT_EQ(device.state["TEXTUREFACTOR"], 0xFFFFFFFFu);
                }
                EXPECT_EQ(device.state["ALPHABLENDENABLE"], 0u);
                EXPECT_EQ(device.state["SRCBLEND"], uint32_t{D3DBLEND_ONE});
                EXPECT_EQ(device.state["DESTBLEND"], uint32_t{D3DBLEND_ZERO});
                EXPECT_EQ(device.state["0:ALPHAOP"], uint32_t{D3DTOP_DISABLE});
            }
}

TEST_F(D3DSpritePathTest, SamplingIsBilinearOnlyForTransformedSpritesThatAskForIt) {
    EnterDirect3D();
    struct Case {
        int32_t transformMode, filterType;
        const char* filter;
    };
    // Both fields have to be 1 for linear sampling. A filter request on an untransformed sprite is
    // ignored, and so is the transform without the request.
    for (const Case& c : {Case{1, 1, "LINEAR"}, Case{1, 0, "POINT"}, Case{0, 1, "POINT"}}) {
        SpriteRecord& sprite = Sprite(1, 4, 4);
        sprite.transformMode = c.transformMode;
        sprite.filterType = c.filterType;
        device.ForgetLog();
        ASSERT_TRUE(engine.Update());
        // These states come first for a sprite, before any texture stage, and the exact match also
        // fixes their order.
        EXPECT_THAT(device.Between("ZENABLE", "0:COLOROP"),
                    ElementsAre("ZENABLE=FALSE", "ZWRITEENABLE=FALSE", "SAMP ADDRESSU=CLAMP", "SAMP ADDRESSV=CLAMP",
                                std::string("SAMP MAGFILTER=") + c.filter, std::string("SAMP MINFILTER=") + c.filter,
                                "SAMP MIPFILTER=NONE", "SAMP MAXANISOTROPY=1"))
            << c.transformMode << c.filterType;
    }
}

// --- The state cache ---

TEST_F(D3DSpritePathTest, WithinASetAStateTheDeviceHoldsIsNotSentAgainAndEachSetStartsAfresh) {
    EnterDirect3D();
    Sprite(1, 4, 4, Planes::ColourOnly);
    // The two sprites differ in position and surface only, and the position is in the vertices.
    // That leaves the texture as the one device setting to change between the two draws.
    Sprite(2, 4, 4, Planes::ColourOnly).x = 30;
    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    EXPECT_THAT(device.Between("DrawPrimitive", "DrawPrimitive"),
                ElementsAre("DrawPrimitive STRIP 0 2", "SetTexture 0 " + TextureOf(2).name));
    // Sent once for two sprites, because the second finds the value already in the cache.
    EXPECT_EQ(device.Count("ZENABLE=FALSE"), 1u);
    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(device.Count("ZENABLE=FALSE"), 1u) << "the next frame's cache starts empty";
}

TEST(StateCache, SendsOnlyChangesAndForgetsAFailedCallAndEverythingOnRequest) {
    // The cache is tested alone on a recording device, where a suppressed call is visible as a
    // missing log line.
    RecordingDevice device;
    StateCache cache(device);
    IDirect3DVertexBuffer9* buffer = nullptr;
    // A real buffer is needed, since the stream source is compared by its pointer. Its creation is
    // dropped from the log below so that just the cache's calls remain.
    ASSERT_EQ(device.CreateVertexBuffer(56, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    device.ForgetLog();
    EXPECT_TRUE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE));
    EXPECT_TRUE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE));
    EXPECT_TRUE(cache.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD));
    // The stage is part of the key, so the same value for another stage still has to be sent.
    EXPECT_TRUE(cache.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD)); // another stage
    EXPECT_TRUE(cache.SetSamplerState(D3DSAMP_MAGFILTER, D3DTEXF_POINT));
    EXPECT_TRUE(cache.SetSamplerState(D3DSAMP_MAGFILTER, D3DTEXF_POINT));
    EXPECT_TRUE(cache.SetFVF(kSpriteVertexFormat));
    EXPECT_TRUE(cache.SetFVF(kSpriteVertexFormat));
    EXPECT_TRUE(cache.SetStreamSource(buffer, 28));
    EXPECT_TRUE(cache.SetStreamSource(buffer, 28));
    // The stride counts as well: the same buffer with a stride of 32 instead of 28 is a change.
    EXPECT_TRUE(cache.SetStreamSource(buffer, 32));
    EXPECT_THAT(device.log, ElementsAre("SRCBLEND=ONE", "1:COLOROP=ADD", "2:COLOROP=ADD", "SAMP MAGFILTER=POINT",
                                        "SetFVF 324", "SetStreamSource 0 VB1 0 28", "SetStreamSource 0 VB1 0 32"));

    device.ForgetLog();
    // The device refuses one call. The cache must then keep ONE, so asking for ONE sends nothing
    // and asking for ZERO is sent again. That explains the two equal lines in the log, the first
    // of them from the refused call.
    device.Fail("SetRenderState", 1);
    EXPECT_FALSE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO));
    EXPECT_TRUE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE)) << "the old value is still the cached one";
    EXPECT_TRUE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO));
    EXPECT_THAT(device.log, ElementsAre("SRCBLEND=ZERO", "SRCBLEND=ZERO"));

    device.ForgetLog();
    // After this the same values as before are sent again, one call for each of the three kinds.
    cache.Forget();
    EXPECT_TRUE(cache.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO));
    EXPECT_TRUE(cache.SetFVF(kSpriteVertexFormat));
    EXPECT_TRUE(cache.SetStreamSource(buffer, 32));
    EXPECT_EQ(device.log.size(), 3u);
    buffer->Release();
    // The cache still exists at this point, so a count of zero also shows that it held no
    // reference to the buffer.
    EXPECT_EQ(device.liveObjects, 0);
}

// --- Who is in a set and who is drawn ---

TEST_F(D3DSpritePathTest, ASuspendedSpriteLeavesTheSetWithItsTextureAndComesBackUploaded) {
    EnterDirect3D();
    Sprite(1, 4, 4);
    Sprite(2, 8, 8);
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(device.madeTextures.size(), 3u) << "two sprites and the white texture";
    // Suspension differs from hiding: the sprite leaves the set and its texture is released, which
    // brings the count from three to two.
    core->table.FindSprite(2)->suspended = true;
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(core->d3dView.sceneSet.Sprites().count(2), 0u);
    EXPECT_EQ(device.madeTextures.size(), 2u);
    core->table.FindSprite(2)->suspended = false;
    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    // The old texture is gone, so coming back means a new one with one upload, even though the
    // surface itself never changed.
    EXPECT_THAT(device.log, testing::Contains("CreateTexture 8x8 MANAGED"));
    EXPECT_EQ(TextureOf(2).uploads, 1);
    EXPECT_EQ(device.Count("DrawPrimitive"), 2u);
}

TEST_F(D3DSpritePathTest, CustomHiddenAndFadedOutSpritesStayInTheSetUndrawnEvenWithAPlugin) {
    EnterDirect3D();
    // Lives on the stack and dies before TearDown releases the engine, so it has to be detached
    // before the test ends.
    FakeSpritePlugin plugin;
    // The custom flag wins over the attached plug-in: it is built with the set but not asked to
    // draw.
    Sprite(1, 4, 4).custom = true;
    ASSERT_TRUE(core->d3dPlugins.Attach(1, &plugin));
    Sprite(2, 4, 4).show = false;
    // A rate of 0 or below prevents drawing without removing the sprite from the set.
    Sprite(3, 4, 4).rate = 0;
    Sprite(4, 4, 4).rate = -3;
    Sprite(5, 4, 4);
    core->table.FindOrCreateSprite(6); // no surface
    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(core->d3dView.sceneSet.Sprites().size(), 6u);
    EXPECT_EQ(device.Count("DrawPrimitive"), 1u);
    EXPECT_EQ(plugin.draws, 0);
    EXPECT_EQ(plugin.builds, 1) << "it is still told of the build";
    // Undrawn sprites keep their place in the vertex buffer: four sprites of four vertices each
    // come before this one, so it starts at 16.
    EXPECT_EQ(Built(5).firstVertex, 16);
    ASSERT_TRUE(core->d3dPlugins.DetachAll(&plugin));
    EXPECT_EQ(plugin.references, 1);
}

// --- Textures ---

TEST_F(D3DSpritePathTest, AWideSurfaceWarnsOnceAndItsTextureRepeatsTheLastColumnAndRow) {
    MessageBoxLog boxes;
    EnterDirect3D();
    // Each pixel carries its own position, y in the low byte and x above it, so a texel tells
    // exactly which source pixel it came from.
    Sprite(1, 2000, 100, Planes::ColourAndAlpha, [](int32_t x, int32_t y) { return uint32_t(x) << 8 | uint32_t(y); });
    ASSERT_TRUE(engine.Update());
    // A second frame over the same surface must neither show the message again nor upload again.
    ASSERT_TRUE(engine.Update());
    EXPECT_THAT(boxes.Lines(), ElementsAre(Box("【警告】\n1024x1024サイズをこえるスプライト用テクスチャの作成は禁止されています\n\n(2000 x 100)")));
    RecordedTexture& texture = TextureOf(1);
    // Both sides grow to the next power of two, 2000 to 2048 and 100 to 128. The message is a
    // warning only: the texture is still made at full size.
    EXPECT_EQ(texture.width, 2048u);
    EXPECT_EQ(texture.height, 128u);
    EXPECT_EQ(texture.Texel(1999, 7), 1999u << 8 | 7u);
    // The first and last column of the padding are tested. Repeating the edge keeps filtering near
    // the border from picking up undefined texels.
    for (int32_t x : {2000, 2047})
        EXPECT_EQ(texture.Texel(x, 7), texture.Texel(1999, 7)) << x;
    for (int32_t y : {100, 127})
        EXPECT_EQ(texture.Texel(500, y), texture.Texel(500, 99)) << y;
    // The padded corner repeats the last pixel of the last row, so both directions of padding work
    // together.
    EXPECT_EQ(texture.Texel(2047, 127), 1999u << 8 | 99u);
    EXPECT_EQ(texture.uploads, 1) << "the second frame kept the texture";
}

TEST_F(D3DSpritePathTest, TexelsTakeThePlanesTheSurfaceHas) {
    EnterDirect3D();
    struct Case {
        Planes planes;
        uint32_t texel;
    };
    // Without an alpha plane the texel becomes fully opaque. A surface of alpha alone turns into
    // opaque grey, so alpha 40 gives FF404040.
    const Case cases[] = {{Planes::ColourAndAlpha, 0x40302010u}, {Planes::ColourOnly, 0xFF302010u},
                          {Planes::AlphaOnly, 0xFF404040u}};
    for (const Case& c : cases) {
        Sprite(1, 3, 1, c.planes, [](int32_t, int32_t) { return 0x40302010u; });
        ASSERT_TRUE(engine.Update());
        EXPECT_EQ(TextureOf(1).width, 4u);
        EXPECT_EQ(TextureOf(1).Texel(0, 0), c.texel);
        // Width 3 is padded to 4, and the extra column holds the converted colour, not the raw
        // source.
        EXPECT_EQ(TextureOf(1).Texel(3, 0), c.texel);
    }
}

TEST_F(D3DSpritePathTest, PixelsChangedInPlaceDoNotReachTheTextureButANewSurfaceDoes) {
    EnterDirect3D();
    SpriteRecord& sprite = Sprite(1, 2, 2);
    ASSERT_TRUE(engine.Update());
    // Changes the four bytes of one pixel. The record still points to the same surface, so the set
    // sees no reason to upload.
    std::memset(sprite.surface->PixelAddress(0, 0), 0x11, 4);
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(TextureOf(1).Texel(0, 0), 0x80402010u);
    Sprite(1, 2, 2, Planes::ColourAndAlpha, [](int32_t, int32_t) { return 0x01020304u; });
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(TextureOf(1).Texel(0, 0), 0x01020304u);
    // The two are the sprite's texture and the white one.
    EXPECT_EQ(device.madeTextures.size(), 2u) << "a texture of the same size is filled again";
}

// --- Quads ---

TEST_F(D3DSpritePathTest, QuadsFollowPositionAreaOrCornersHalfAPixelUpLeftAndIgnoreTheViewOffset) {
    EnterDirect3D();
    // A nonzero offset would move these sprites in the software view. The expected positions below
    // do not contain it.
    core->table.viewOffsetX = 50;
    core->table.viewOffsetY = -7;
    SpriteRecord& plain = Sprite(1, 30, 10, Planes::ColourOnly);
    // The multiply red of 0x101 counts as 1 and its alpha of 99 is ignored. With the rate of 128
    // as alpha the diffuse colour is 0x80010203.
    plain.x = 10, plain.y = 20, plain.rate = 128, plain.mulColor = {0x101, 2, 3, 99};
    SpriteRecord& area = Sprite(2, 30, 10);
    // The area changes both the size on screen, 8 by 4, and the texture range, from 2 / 32 to 10 /
    // 32 across. The z of 1 puts it second in the buffer.
    area.x = -4, area.y = 6, area.z = 1, area.surfaceArea = {2, 3, 8, 4};
    SpriteRecord& turned = Sprite(3, 30, 10);
    turned.z = 2, turned.transformMode = 1;
    // For a transformed sprite depth is passed through and w becomes its reciprocal: 2 gives 0.5,
    // 4 gives 0.25 and 0.5 gives 2. Plain sprites get the fixed pair 0.5 and 1.
    const SpriteVertex corners[] = {{1, 2, 0.25f, 2}, {9, 2, 0.5f, 4}, {1, 8, 0, 1}, {9, 8, 1, 0.5f}};
    // Given in texels and divided by the padded 32 by 16 texture, so 16, 0 becomes 0.5, 0.
    const TexCoord uvs[] = {{0, 0}, {16, 0}, {0, 8}, {32, 16}};
    std::copy(std::begin(corners), std::end(corners), turned.vertices);
    std::copy(std::begin(uvs), std::end(uvs), turned.texCoords);
    ASSERT_TRUE(engine.Update());

    // Three sprites of four vertices each, in drawing order, so indices 0, 4 and 8 are their upper
    // left corners.
    const std::vector<D3DSpriteVertex> v = Vertices(device);
    ASSERT_EQ(v.size(), 12u);
    struct Expected {
        float x, y, z, rhw, u, v;
    };
    const Expected expected[] = {
        // 30 x 10 on a 32 x 16 texture, at 10, 20
        {9.5f, 19.5f, 0.5f, 1, 0, 0}, {39.5f, 19.5f, 0.5f, 1, 30 / 32.0f, 0},
        {9.5f, 29.5f, 0.5f, 1, 0, 10 / 16.0f}, {39.5f, 29.5f, 0.5f, 1, 30 / 32.0f, 10 / 16.0f},
        // the area 2, 3, 8 x 4
        {-4.5f, 5.5f, 0.5f, 1, 2 / 32.0f, 3 / 16.0f}, {3.5f, 5.5f, 0.5f, 1, 10 / 32.0f, 3 / 16.0f},
        {-4.5f, 9.5f, 0.5f, 1, 2 / 32.0f, 7 / 16.0f}, {3.5f, 9.5f, 0.5f, 1, 10 / 32.0f, 7 / 16.0f},
        // the corners as given, w as its reciprocal
        {0.5f, 1.5f, 0.25f, 0.5f, 0, 0}, {8.5f, 1.5f, 0.5f, 0.25f, 0.5f, 0},
        {0.5f, 7.5f, 0, 1, 0, 0.5f}, {8.5f, 7.5f, 1, 2, 1, 1},
    };
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(v[i].z, expected[i].z);
        EXPECT_FLOAT_EQ(v[i].rhw, expected[i].rhw);
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
    }
    EXPECT_EQ(v[0].diffuse, 0x80010203u) << "rate as alpha, the multiply colour's low bytes";
    EXPECT_EQ(v[4].diffuse, 0xFFFFFFFFu);
}

TEST_F(D3DSpritePathTest, TheBufferGrowsToFourVerticesASpriteAndNeverShrinks) {
    EnterDirect3D();
    for (int32_t number = 1; number <= 3; ++number)
        Sprite(number, 2, 2);
    ASSERT_TRUE(engine.Update());
    // Three sprites times four vertices times 28 bytes make 336.
    EXPECT_THAT(device.log, testing::Contains("CreateVertexBuffer 336 FVF 324 DYNAMIC WRITEONLY DEFAULT"));
    core->table.DeleteSprite(3);
    core->table.DeleteSprite(2);
    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(device.Count("CreateVertexBuffer"), 0u);
    // The buffer made for three sprites is locked again for one, and its old content is discarded
    // because every frame writes the vertices afresh.
    EXPECT_THAT(device.log, testing::Contains("Lock " + device.madeBuffers.back()->name + " DISCARD"));
    EXPECT_EQ(core->d3dView.sceneSet.VertexCapacity(), 12u);
}

// --- The device lost and back ---

TEST_F(D3DSpritePathTest, AfterALostAndResetDeviceTheViewIsBlackUntilTheNextFrameShowsTheSamePicture) {
    EnterDirect3D();
    Sprite(1, 3, 3, Planes::ColourAndAlpha, [](int32_t x, int32_t y) { return uint32_t(x * 16 + y) | 0xFF000000u; });
    // A multiplied sprite with alpha needs the white texture for its fade, so the rebuild after
    // the reset has to cope with that one as well.
    Sprite(2, 5, 2).drawMethod = 2;
    ASSERT_TRUE(engine.Update());
    const uint32_t texelBefore = TextureOf(1).Texel(2, 1);
    IDXPlugin* listener = host.dx.listeners.at(0);

    ASSERT_TRUE(listener->OnDeviceLost());
    // The second notice must not release anything twice.
    ASSERT_TRUE(listener->OnDeviceLost()) << "the host says it twice";
    EXPECT_EQ(device.liveObjects, 0);
    // The view has also returned its own reference, without which the lost device could not go
    // away.
    EXPECT_EQ(device.references, 1);

    RecordingDevice second;
    // The host now hands out a different device, so anything kept from the first one would be
    // noticed.
    host.dx.device = &second;
    ASSERT_TRUE(listener->OnDeviceReset());
    EXPECT_EQ(second.madeTextures.size(), 2u) << "the sprites' textures; the white one comes on demand";
    // Two sprites times four vertices times 28 bytes make 224.
    EXPECT_THAT(second.log, testing::Contains("CreateVertexBuffer 224 FVF 324 DYNAMIC WRITEONLY DEFAULT"));
    second.ForgetLog();
    ASSERT_TRUE(host.dx.DrawListeners());
    // A host redraw between the reset and the next frame shows plain black: the textures are there
    // again, but no sprite is drawn yet.
    EXPECT_THAT(second.log, ElementsAre("Clear 0 TARGET|ZBUFFER FF000000 1.0 0"));

    second.ForgetLog();
    // The engine's next frame draws both sprites from the rebuilt textures.
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(second.Count("DrawPrimitive"), 2u);
    EXPECT_EQ(TextureOf(1).Texel(2, 1), texelBefore);
    // The view has to be left here, because the second device is local and ends before TearDown
    // releases the engine.
    ASSERT_TRUE(core->SetViewMode(0));
    EXPECT_EQ(second.references, 1);
    EXPECT_EQ(second.liveObjects, 0);
}

// --- The view mode ---

TEST_F(D3DSpritePathTest, EnteringTheGpuViewRegistersOnceAndLeavingItGivesEverythingBack) {
    ASSERT_TRUE(core->SetViewMode(1));
    EXPECT_EQ(core->viewMode, 1);
    EXPECT_EQ(host.dx.listeners.size(), 1u);
    // One reference is the test's and one the view's.
    EXPECT_EQ(device.references, 2);
    ASSERT_TRUE(core->SetViewMode(1));
    EXPECT_EQ(host.dx.deviceRequests, 1) << "the same mode changes nothing";
    // An unknown mode is refused without disturbing the running view: the mode and the listener
    // stay as they were.
    EXPECT_FALSE(core->SetViewMode(2));
    EXPECT_EQ(core->viewMode, 1);
    EXPECT_EQ(host.dx.listeners.size(), 1u);
    EXPECT_EQ(core->FillRateKilobytes(), 0);
    Sprite(1, 4, 4);
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(host.dx.presentations, 1);
    ASSERT_TRUE(core->SetViewMode(0));
    EXPECT_THAT(host.dx.listeners, IsEmpty());
    EXPECT_EQ(device.references, 1);
    EXPECT_EQ(device.liveObjects, 0);
    ASSERT_TRUE(core->SetViewMode(1)) << "and it can be entered again";
    ASSERT_TRUE(engine.Update());
    // The log was not cleared in between, so this counts one draw from each of the two GPU frames.
    EXPECT_EQ(device.Count("DrawPrimitive"), 2u);
}

TEST_F(D3DSpritePathTest, WithoutTheHostsGpuSystemOrADeviceTheViewStaysSoftwareAndNoListenerIsLeft) {
    host.dx.device = nullptr;
    EXPECT_FALSE(core->SetViewMode(1));
    EXPECT_EQ(core->viewMode, 0);
    EXPECT_THAT(host.dx.listeners, IsEmpty());
    // The device is put back right after this, so the second refusal can come only from the
    // missing interface.
    host.Remove(IID_IDXSystem);
    host.dx.device = &device;
    EXPECT_FALSE(core->SetViewMode(1));
    EXPECT_EQ(core->viewMode, 0);
    // A failed switch must leave the engine usable: the software view still produces its frame.
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(host.dx.presentations, 0) << "the software view presents on its own";
}

TEST_F(D3DSpritePathTest, TheAntialiasSettingIsTheHostsInTheGpuViewAndOtherwiseZero) {
    host.dx.antialias = 3;
    EXPECT_EQ(core->GetAntialiasOption(), 0) << "software view";
    EnterDirect3D();
    EXPECT_EQ(core->GetAntialiasOption(), 3);
    ASSERT_TRUE(core->SetViewMode(0));
    // Removed while the view is off and looked for again on entering. A host without this
    // interface still gets the GPU view, with the setting reported as 0.
    host.Remove(IID_IDXOption);
    EnterDirect3D();
    EXPECT_EQ(core->GetAntialiasOption(), 0);
}

// --- Transitions ---

TEST_F(D3DSpritePathTest, ATransitionDrawsTheOldSceneAndTheNewOneIntoItsTargetsAndMixesThemOnPresent) {
    EnterDirect3D();
    Sprite(1, 4, 4);
    ASSERT_TRUE(engine.Update());
    device.ForgetLog();
    ASSERT_TRUE(core->BeginTransition(9));
    // One target for each picture, both the size of the view.
    EXPECT_EQ(device.Count("CreateTexture 320x240 RENDERTARGET DEFAULT"), 2u);
    // Deleted after the transition began, so the old picture has to come from the set kept for it
    // and not from the current scene.
    core->table.DeleteSprite(1);
    Sprite(2, 4, 4);
    sleep.sleeps.clear();

    device.ForgetLog();
    ASSERT_TRUE(engine.TransitionFrame(0.25f));
    EXPECT_THAT(core->d3dView.backSet.Sprites().count(1), 1u);
    EXPECT_THAT(core->d3dView.sceneSet.Sprites().count(2), 1u);
    std::vector<std::string> targets;
    // Keeps just the target changes and draws, since their order is what matters here.
    for (const std::string& line : device.log)
        if (line.rfind("SetRenderTarget", 0) == 0 || line.rfind("DrawPrimitive", 0) == 0) targets.push_back(line);
    // Each picture takes three entries: its own target, its sprite, and the return to the back
    // buffer. The last two draws put the finished pictures on the screen, the old one first.
    EXPECT_EQ(targets.size(), 8u) << testing::PrintToString(targets);
    EXPECT_EQ(targets[1], "DrawPrimitive STRIP 0 2") << "the old picture's one sprite";
    EXPECT_EQ(targets[2], "SetRenderTarget BackBuffer");
    EXPECT_EQ(targets[4], "DrawPrimitive STRIP 0 2") << "the new picture's one sprite";
    EXPECT_EQ(targets[5], "SetRenderTarget BackBuffer");
    EXPECT_EQ(targets[6], "DrawPrimitive STRIP 0 2");
    EXPECT_EQ(targets[7], "DrawPrimitive STRIP 4 2");
    // Asks for the buffer of eight vertices, two quads, because each scene has a buffer of its own
    // with four.
    const std::vector<D3DSpriteVertex> mix = Vertices(device, 8);
    EXPECT_EQ(mix[0].diffuse >> 24, 255u);
    // A quarter of 255 is 63.75, rounded to 64. The old picture below stays at 255, so the new one
    // blends over it.
    EXPECT_EQ(mix[4].diffuse >> 24, 64u) << "the new picture at a quarter";
    EXPECT_THAT(sleep.sleeps, ElementsAre(0u, 1u));

    // A sprite that fails inside a picture fails the frame but leaves the screen the target.
    MessageBoxLog boxes;
    // One failure hits the sprite of the first picture, while a texture is the render target.
    // Without the return to the back buffer the next drawing would go into that texture.
    device.Fail("DrawPrimitive", 1);
    EXPECT_FALSE(engine.TransitionFrame(0.5f));
    EXPECT_EQ(device.renderTarget, device.backBuffer);
    EXPECT_THAT(boxes.Lines(), ElementsAre(Box("Direct3Dビューの描画に失敗しました")));
    // The failure was not lasting, and the transition goes on with the next frame.
    ASSERT_TRUE(engine.TransitionFrame(0.5f));

    // A failed presentation fails the frame, without its sleeps.
    host.mainSurface.presentationFails = true;
    // Emptied so that the check below sees only what the failed frame did.
    sleep.sleeps.clear();
    EXPECT_FALSE(engine.TransitionFrame(0.5f));
    EXPECT_THAT(sleep.sleeps, IsEmpty());
    host.mainSurface.presentationFails = false;

    device.ForgetLog();
    // Ending draws a frame of its own, which is why one draw is counted without a call to Update.
    ASSERT_TRUE(core->EndTransition());
    EXPECT_EQ(device.Count("SetRenderTarget"), 0u) << "a normal frame again";
    EXPECT_EQ(device.Count("DrawPrimitive"), 1u);
    EXPECT_TRUE(core->d3dView.backSet.Sprites().empty());
}

// --- Sprite plug-ins ---

TEST_F(D3DSpritePathTest, APluginDrawsItsSpriteInsteadOfTheQuadAndIsLetGoEverywhereByDetachAll) {
    EnterDirect3D();
    FakeSpritePlugin plugin;
    CDrawD3DPluginManager& plugins = core->d3dPlugins;
    // A plug-in can be attached only to a sprite that is in the table, so this fails before sprite
    // 2 is made.
    EXPECT_FALSE(plugins.Attach(2, &plugin)) << "no such sprite";
    Sprite(1, 4, 4);
    Sprite(2, 4, 4).x = 9;
    Sprite(3, 4, 4).x = 18;
    EXPECT_FALSE(plugins.Attach(2, nullptr));
    EXPECT_FALSE(plugins.IsAttached(2));
    ASSERT_TRUE(plugins.Attach(2, &plugin));
    ASSERT_TRUE(plugins.Attach(2, &plugin)) << "attaching again keeps one reference";
    // The test holds one reference and the scene's table the other; the repeated attach added
    // none.
    EXPECT_EQ(plugin.references, 2);
    EXPECT_TRUE(plugins.IsAttached(2));
    EXPECT_FALSE(plugins.IsAttached(1));

    device.ForgetLog();
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(plugin.builds, 1);
    EXPECT_EQ(plugin.draws, 1);
    EXPECT_EQ(device.Count("DrawPrimitive"), 2u) << "sprites 1 and 3 are the engine's";
    // A plug-in may set any device state it likes, so the cache is forgotten after it draws. The
    // basic states therefore go out for sprite 1 and again for sprite 3.
    EXPECT_EQ(device.Count("ZENABLE=FALSE"), 2u) << "after the plug-in the cache knows nothing";
    EXPECT_EQ(plugin.references, 4) << "the test, the scene, the back scene and the built sprite";

    plugin.draws = 0;
    // One plug-in may serve several sprites, and it is then called once for each.
    ASSERT_TRUE(plugins.Attach(1, &plugin));
    ASSERT_TRUE(engine.Update());
    EXPECT_EQ(plugin.draws, 2);

    ASSERT_TRUE(plugins.DetachAll(&plugin));
    // The built sprites let go as well, not just the tables, so the plug-in can be destroyed right
    // away.
    EXPECT_EQ(plugin.references, 1);
    EXPECT_FALSE(plugins.IsAttached(1));
    EXPECT_FALSE(plugins.IsAttached(2));
    EXPECT_FALSE(plugins.Detach(99));
    // Detaching succeeds for an existing sprite even if it has no plug-in; an unknown number
    // fails.
    EXPECT_TRUE(plugins.Detach(1));

    EXPECT_EQ(plugins.AddRef(), 2);
    EXPECT_EQ(plugins.Release(), 1);
    EXPECT_EQ(plugins.Release(), 0);
    // The manager is a member of the core, so its count is a formality: it stops at zero and the
    // object goes on working.
    EXPECT_EQ(plugins.Release(), 0) << "never below nothing, never deleted";
}

TEST_F(D3DSpritePathTest, APluginThatFailsToBuildOrDrawFailsTheFrameWithItsMessage) {
    MessageBoxLog boxes;
    EnterDirect3D();
    FakeSpritePlugin plugin;
    Sprite(1, 4, 4);
    ASSERT_TRUE(core->d3dPlugins.Attach(1, &plugin));
    // A failed build ends the frame before drawing, so it gives three messages, from the plug-in
    // outwards to the whole view. The failed draw afterwards gives two.
    plugin.buildsWork = false;
    EXPECT_FALSE(engine.Update());
    plugin.buildsWork = true;
    plugin.drawsWork = false;
    EXPECT_FALSE(engine.Update());
    EXPECT_THAT(boxes.Lines(),
                ElementsAre(Box("Direct3Dプラグインのビルドに失敗しました"), Box("Direct3Dビューの構築に失敗しました"),
                            Box("Direct3Dによる描画に失敗しました"), Box("Direct3Dビューの描画に失敗しました"),
                            Box("Direct3Dによる描画に失敗しました")));
    ASSERT_TRUE(core->d3dPlugins.Detach(1));
    // Leaving the view drops the built sprites along with any reference they still had to the
    // plug-in.
    ASSERT_TRUE(core->SetViewMode(0));
    EXPECT_EQ(plugin.references, 1);
}

// --- Failures ---

TEST_F(D3DSpritePathTest, EachFailingDeviceCallShowsItsMessageAndFailsTheFrame) {
    MessageBoxLog boxes;
    Sprite(1, 3, 3);
    // The outer messages shared by several cases. They follow the inner ones, since each level
    // reports and passes the failure upwards.
    const std::string built = "Direct3Dビューの構築に失敗しました";
    const std::string drawn = "Direct3Dによる描画に失敗しました";
    const std::string view = "Direct3Dビューの描画に失敗しました";
    struct Case {
        const char* call;
        std::vector<std::string> boxes;
    };
    // The white texture of 32 by 32 is tried first, and its failure does not stop the sprite's own
    // attempt, so both messages appear. The 3 by 3 surface needs a 4 by 4 texture, and the
    // LockRect message names the texture size before the surface size.
    const Case cases[] = {
        {"CreateVertexBuffer", {"CreateVertexBufferに失敗しました", built, drawn}},
        {"CreateTexture",
         {"Direct3Dテクスチャの生成に失敗しました\n(32 x 32)", "Direct3Dテクスチャの生成に失敗しました\n(4 x 4)",
          "Direct3Dスプライトのテクスチャ作成に失敗しました", "Direct3Dスプライトの作成に失敗しました", built, drawn}},
        {"LockRect",
         {"IDirect3DTexture9::LockRect()に失敗しました\n(32 x 32) <- (32 x 32)",
          "IDirect3DTexture9::LockRect()に失敗しました\n(4 x 4) <- (3 x 3)",
          "Direct3Dスプライトのテクスチャ作成に失敗しました", "Direct3Dスプライトの作成に失敗しました", built, drawn}},
        {"Lock", {"IDirect3DVertexBuffer9::Lock()に失敗しました", built, drawn}},
        {"Unlock", {"IDirect3DVertexBuffer9::Unlock()に失敗しました", built, drawn}},
        {"DrawPrimitive", {view, drawn}},
        {"SetTextureStageState", {view, drawn}},
        {"Clear", {view, drawn}},
    };
    // The message log grows over the whole test, so each case compares only the lines from this
    // position on.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EnterDirect3D(); // a new view: the sprite is new to it
        // Without a count the call keeps failing until the list is cleared, which is how both
        // textures can fail within one frame.
        device.Fail(c.call);
        EXPECT_FALSE(engine.Update());
        // Cleared before the view is left, so the next case starts with a working device.
        device.failing.clear();
        const std::vector<std::string> lines = boxes.Lines();
        std::vector<std::string> expected;
        for (const std::string& text : c.boxes)
            expected.push_back(Box(text));
        EXPECT_THAT(std::vector<std::string>(lines.begin() + std::ptrdiff_t(seen), lines.end()), ElementsAreArray(expected));
        seen = lines.size();
        ASSERT_TRUE(core->SetViewMode(0));
    }
    // The failed builds left no half-made texture or buffer behind.
    EXPECT_EQ(device.liveObjects, 0);

    // A sprite already in the set whose new surface cannot be uploaded.
    EnterDirect3D();
    ASSERT_TRUE(engine.Update());
    // A 9 by 9 surface no longer fits the old texture and needs one of 16 by 16. The white texture
    // already exists, so no message of its own appears this time, and the sprite reports a
    // rebuild, not a creation.
    Sprite(1, 9, 9);
    device.Fail("CreateTexture");
    EXPECT_FALSE(engine.Update());
    device.failing.clear();
    const std::vector<std::string> lines = boxes.Lines();
    EXPECT_THAT(std::vector<std::string>(lines.begin() + std::ptrdiff_t(seen), lines.end()),
                ElementsAre(Box("Direct3Dテクスチャの生成に失敗しました\n(16 x 16)"),
                            Box("Direct3Dスプライトのテクスチャ作成に失敗しました"),
                            Box("Direct3Dスプライトの再構築に失敗しました"), Box(built), Box(drawn)));
    // The new surface is not tried again here, so the frame succeeds although the sprite does not
    // appear.
    EXPECT_TRUE(engine.Update()) << "the sprite stays, without a texture, and is skipped";
}

} // namespace
