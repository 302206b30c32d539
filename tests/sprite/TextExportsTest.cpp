// The text, character-sprite, game-message and string exports of the real Tamsel.so,
// started on the fake host and VM with the real surface and graphics libraries.
#include "EngineModules.h"
#include "Encoding.h"
#include "FakeHost.h"
#include "FileContents.h"
#include "FilePath.h"
#include "FontLibraryWriter.h"
#include "LoadedModule.h"
#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TamselExports.h"
#include "TemporaryFolder.h"
#include "VMArgumentFakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Looks the export up by its spelled name and takes the function type from the declaration of the
// same name, so each call is checked against the declared signature. It needs a pointer called
// tamsel in scope, which both fixtures provide.
#define EXPORT(name) tamsel->Export<decltype(&::name)>(#name)

// Japanese literals here are UTF-8, while the exports read and write code page 932, so they must
// pass through this first. Plain ASCII such as "A" has the same bytes in both and is passed as it
// is.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

class TamselTextTest : public ::testing::Test {
  public:
    // The outside libraries must be loaded before the engine, and Init comes last because it is an
    // export of the loaded engine. If the ASSERT fails, gtest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        modules = std::make_unique<EngineModules>(host);
        tamsel = std::make_unique<CLoadedModule>("Tamsel.so");
        ASSERT_TRUE(EXPORT(Init)(&host, 16));
    }
    // The order matters: the callbacks are released while the engine's code is still loaded, then
    // the engine is unloaded, and the libraries it was loaded on top of go last.
    void EndRun() {
        host.callbacks.ReleaseCallbacks();
        tamsel.reset();
        modules.reset();
    }
    void TearDown() override {
        EndRun();
        // Checked only after the unload, so references given back during the unload count as
        // returned.
        EXPECT_TRUE(host.AllReferencesReturned());
    }

    bool SetText(int32_t number, const std::string& text) {
        // The fake VM string lives only for this call, so nothing may refer to it once the call
        // has returned.
        FakeVMString string(text);
        return EXPORT(SP_SetTextSprite)(number, &string);
    }
    std::pair<int32_t, int32_t> SizeOf(int32_t number) {
        return {EXPORT(SP_GetWidth)(number), EXPORT(SP_GetHeight)(number)};
    }
    std::vector<int32_t> ColorAt(int32_t number, int32_t x, int32_t y) {
        // Starting at -1 makes a colour the export did not write stand out from a real 0. The
        // fourth value of the result is the alpha, which comes from a separate export.
        int32_t r = -1, g = -1, b = -1;
        EXPORT(SP_GetPixelValue)(number, x, y, &r, &g, &b);
        return {r, g, b, EXPORT(SP_GetAMapValue)(number, x, y)};
    }

    // Members are destroyed in reverse order, so the box log and the host are there before the
    // libraries and the engine, and outlive them even where EndRun was not reached.
    MessageBoxLog boxes;
    FakeHost host;
    std::unique_ptr<EngineModules> modules;
    std::unique_ptr<CLoadedModule> tamsel;
};

// --- Text and dash sprites ---

TEST_F(TamselTextTest, TextSpritesTakeTheirCellFromSizeAndWeights) {
    struct Case {
        std::string text;
        float bold, edge;
        std::pair<int32_t, int32_t> size;
    };
    // At size 16 a half-width character has a cell of 8 x 16 and a full-width one 16 x 16. A
    // weight adds twice its value, rounded up, to both sides: 1.5 counts as 2, giving 8 + 4 = 12
    // by 16 + 4 = 20. A bold weight of 40 is cut to 16, giving 8 + 32 = 40 by 16 + 32 = 48.
    const Case cases[] = {
        {"A", 0, 0, {8, 16}},
        {Sjis("あ"), 0, 0, {16, 16}},
        {"A", 1.5f, 0, {12, 20}},
        {"A", 40, 0, {40, 48}}, // the bold weight is limited to Size
        {"A", -3, -3, {8, 16}}, // weights of -1 and less do nothing
        {"A", 0, 2, {12, 20}},
    };
    // Each case gets a new sprite number, so a sprite left by an earlier case cannot satisfy the
    // size check.
    int32_t number = 1;
    for (const Case& c : cases) {
        // The weights are settings that stay in force for later text, so both are set again for
        // every case.
        EXPORT(SP_SetTextSpriteBoldWeight)(c.bold);
        EXPORT(SP_SetTextSpriteEdgeWeight)(c.edge);
        ASSERT_TRUE(SetText(number, c.text)) << number;
        EXPECT_EQ(SizeOf(number), c.size) << number;
        int32_t width = -1;
        FakeVMString text(c.text);
        // The measured width has to include the weights too, and so equal the width of the sprite
        // just made.
        EXPECT_TRUE(EXPORT(SP_GetFontWidth)(&text, &width));
        EXPECT_EQ(width, c.size.first) << number;
        ++number;
    }
    int32_t descent = -1;
    EXPECT_TRUE(EXPORT(SP_GetFontDescent)(&descent));
    EXPECT_EQ(descent, 0);
}

TEST_F(TamselTextTest, ColourSettersKeepTheLowBytesAndTheOutlineShowsTheEdgeColour) {
    // Only the low byte of each part counts: 0x1FF becomes 255, 0x102 becomes 2 and, further down,
    // -1 becomes 255.
    EXPORT(SP_SetTextSpriteColor)(0x1FF, 0x102, 3);
    ASSERT_TRUE(SetText(1, "A"));
    // The corner pixel lies outside the glyph, so its alpha is 0, yet it still carries a colour:
    // the text colour without an edge, the edge colour once an edge weight is set.
    EXPECT_THAT(ColorAt(1, 0, 0), ElementsAre(255, 2, 3, 0));
    EXPORT(SP_SetTextSpriteEdgeColor)(-1, 7, 8);
    EXPORT(SP_SetTextSpriteEdgeWeight)(2.0f);
    ASSERT_TRUE(SetText(2, "A"));
    EXPECT_THAT(ColorAt(2, 0, 0), ElementsAre(255, 7, 8, 0));
    // Inside the glyph the body tints the edge colour toward the text colour.
    bool inked = false;
    // The cell is 12 x 20 because the edge weight of 2 adds 4 to both sides of 8 x 16. Looking for
    // any opaque pixel keeps the test independent of the glyph's exact shape in the installed
    // font.
    for (int32_t y = 0; y < 20 && !inked; ++y)
        for (int32_t x = 0; x < 12 && !inked; ++x) inked = ColorAt(2, x, y)[3] == 255;
    EXPECT_TRUE(inked);
}

TEST_F(TamselTextTest, WhatCannotBeDrawnLeavesTheSpriteAsItWas) {
    ASSERT_TRUE(SetText(3, "A"));
    EXPECT_FALSE(SetText(3, ""));
    EXPECT_EQ(SizeOf(3), std::make_pair(8, 16));
    EXPECT_FALSE(EXPORT(SP_SetTextSprite)(4, nullptr));
    // The setter returns nothing, so the refusal of this size shows only in the next SetText,
    // which must not create sprite 4.
    EXPORT(SP_SetTextSpriteSize)((1 << 29) + 1);
    EXPECT_FALSE(SetText(4, "A"));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(4));
    // A library type without a font library file: no descent, the cell as the width.
    EXPORT(SP_SetTextSpriteSize)(16);
    EXPORT(SP_SetTextSpriteType)(256);
    int32_t descent = -1, width = -1;
    EXPECT_FALSE(EXPORT(SP_GetFontDescent)(&descent));
    EXPECT_EQ(descent, -1);
    FakeVMString text("A");
    // Unlike the descent, the width is written even though the result is false: half of size 16,
    // so 8. A caller cannot take false to mean that the variable was left alone.
    EXPECT_FALSE(EXPORT(SP_GetFontWidth)(&text, &width));
    EXPECT_EQ(width, 8);
}

TEST_F(TamselTextTest, DashSpritesHaveTheAskedSizeAndRefuseHugeOnes) {
    // An edge weight enlarges a text sprite but not a dash sprite, which keeps exactly the 30 x 10
    // asked for.
    EXPORT(SP_SetTextSpriteEdgeWeight)(1.0f);
    ASSERT_TRUE(EXPORT(SP_SetDashTextSprite)(5, 30, 10));
    EXPECT_EQ(SizeOf(5), std::make_pair(30, 10));
    // Each side fits an int32_t, but the area is 2^60 pixels, far beyond 32 bits.
    EXPECT_FALSE(EXPORT(SP_SetDashTextSprite)(6, 1 << 30, 1 << 30));
    // The bold weight of 40 was cut to the size for text, whereas this one makes the dash call
    // fail even at a small size.
    EXPORT(SP_SetTextSpriteBoldWeight)(1e30f);
    EXPECT_FALSE(EXPORT(SP_SetDashTextSprite)(6, 30, 10));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(6));
}

TEST_F(TamselTextTest, WithoutAJapaneseFaceSystemTypesGiveFalse) {
    TemporaryFolder folder("orbisk-text-exports");
    folder.WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    // Points fontconfig at a configuration without font directories. It must be set before the
    // SetText below, the first call in this test that needs a face, and it is destroyed before the
    // folder that holds the file.
    ScopedEnvironment environment("FONTCONFIG_FILE", folder.Path("fonts.conf"));
    EXPECT_FALSE(SetText(1, "A"));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(1));
}

// --- Character sprites ---

TEST_F(TamselTextTest, CharSpritesDrawTheirFirstCharacterAndSetTheCurrentSettings) {
    EXPECT_EQ(EXPORT(CharSpriteManager_CreateHandle)(), 0);
    EXPECT_EQ(EXPORT(CharSpriteManager_CreateHandle)(), 1);
    const std::string three = Sjis("あいう");
    // After the text come type, size, text colour, bold weight, edge weight and edge colour, the
    // same order that CharSprite_SetChar reads from its structure.
    EXPORT(CharSprite_SetCharDirect)(1, three.c_str(), 0, 24, 1, 2, 3, 0, 0, 4, 5, 6);
    // The number does not follow from the handle: handle 1 gets 2000 because handle 0 has no
    // sprite yet. The 24 x 24 cell is one full-width character, although GetChar below returns all
    // three.
    EXPECT_EQ(SizeOf(2000), std::make_pair(24, 24));
    FakeVMString out;
    EXPORT(CharSprite_GetChar)(1, &out);
    EXPECT_EQ(out.text, three);
    // The character sprite's settings are the game's from now on.
    ASSERT_TRUE(SetText(10, "A"));
    EXPECT_EQ(SizeOf(10), std::make_pair(12, 24));
    EXPECT_THAT(ColorAt(10, 0, 0), ElementsAre(1, 2, 3, 0));

    // Set through the handle and read back through sprite 2000, which shows that the values reach
    // the real sprite.
    EXPORT(CharSprite_SetPos)(1, 30, 40);
    EXPORT(CharSprite_SetZ)(1, 7);
    EXPORT(CharSprite_SetAlphaRate)(1, 128);
    EXPORT(CharSprite_SetShow)(1, false);
    EXPECT_EQ(EXPORT(SP_GetPosX)(2000), 30);
    EXPECT_EQ(EXPORT(SP_GetPosY)(2000), 40);
    EXPECT_EQ(EXPORT(SP_GetZ)(2000), 7);
    EXPECT_EQ(EXPORT(SP_GetBlendRate)(2000), 128);
    EXPECT_FALSE(EXPORT(SP_GetShow)(2000));
    EXPECT_EQ(EXPORT(CharSprite_GetAlphaRate)(1), 128);
    // Its sprite goes through the engine's checks like any other.
    EXPORT(CharSprite_SetAlphaRate)(1, 300);
    // The message names the sprite number, not the handle. The n after each line break belongs to
    // the names nSP and nBlendRate. As the list must match exactly, this also shows that the
    // earlier calls raised no error.
    EXPECT_THAT(host.vm.errors, ElementsAre("SP_SetBlendRate\nnSP=2000\nnBlendRate=300"));

    EXPORT(CharSprite_Release)(1);
    EXPECT_FALSE(EXPORT(SP_IsUsing)(2000));
    // 255 is the answer for a live handle without a sprite; a handle that does not exist gives -1.
    EXPECT_EQ(EXPORT(CharSprite_GetAlphaRate)(1), 255) << "released, the handle stays taken";
    EXPECT_TRUE(EXPORT(CharSpriteManager_ReleaseHandle)(1));
    EXPECT_FALSE(EXPORT(CharSpriteManager_ReleaseHandle)(1));
}

TEST_F(TamselTextTest, SetCharReadsSixMembersWithColourStructuresOrDoesNothing) {
    ASSERT_EQ(EXPORT(CharSpriteManager_CreateHandle)(), 0);
    FakeVMStruct color({9, 8, 7, 100}), edge({1, 1, 1, 1}), shortColor({1, 2, 3});
    // The structure's members are integers, so a float travels as its bit pattern and not as a
    // converted number.
    const int32_t bold = std::bit_cast<int32_t>(0.0f), edgeWeight = std::bit_cast<int32_t>(0.0f);
    FakeVMString text("A");
    struct Case {
        const char* what;
        std::vector<FakeVMStruct::Member> members;
    };
    // Each entry breaks one rule and keeps the rest valid, so a sprite appearing would point to
    // the check that let it through.
    const Case ignored[] = {
        {"five members", {0, 16, &color, bold, edgeWeight}},
        {"an int where a colour goes", {0, 16, 5, bold, edgeWeight, &edge}},
        {"a colour of three members", {0, 16, &shortColor, bold, edgeWeight, &edge}},
    };
    for (const Case& c : ignored) {
        FakeVMStruct props(c.members);
        EXPORT(CharSprite_SetChar)(0, &text, &props);
        EXPECT_FALSE(EXPORT(SP_IsUsing)(2000)) << c.what;
    }
    // A null structure has to be ignored as well; the valid call after it shows that handle 0 is
    // still usable.
    EXPORT(CharSprite_SetChar)(0, &text, nullptr);
    FakeVMStruct props({0, 20, &color, bold, edgeWeight, &edge});
    EXPORT(CharSprite_SetChar)(0, &text, &props);
    EXPECT_EQ(SizeOf(2000), std::make_pair(10, 20));
    EXPECT_THAT(ColorAt(2000, 0, 0), ElementsAre(9, 8, 7, 0));
}

TEST_F(TamselTextTest, HandlesThatNameNoCharSpriteDoNothing) {
    FakeVMString out("kept");
    FakeVMString text("A");
    // No handle has been created here, so even 0 is unknown.
    for (int32_t handle : {-1, 0, 5, INT32_MIN}) {
        EXPORT(CharSprite_SetCharDirect)(handle, "A", 0, 16, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPORT(CharSprite_SetPos)(handle, 1, 1);
        EXPORT(CharSprite_Release)(handle);
        EXPORT(CharSprite_GetChar)(handle, &out);
        EXPECT_EQ(EXPORT(CharSprite_GetAlphaRate)(handle), -1);
    }
    EXPECT_EQ(out.text, "kept");
    EXPECT_EQ(EXPORT(SP_Count)(), 0);
    // An unknown handle is passed over silently, unlike a bad blend rate on an existing one, which
    // reports a VM error.
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselTextTest, SavedCharSpritesComeBackUnderTheSmallestFreeNumber) {
    ASSERT_EQ(EXPORT(CharSpriteManager_CreateHandle)(), 0);
    EXPORT(CharSprite_SetCharDirect)(0, "A", 0, 16, 255, 255, 255, 0, 0, 0, 0, 0);
    EXPORT(CharSprite_SetPos)(0, 11, 12);
    FakeVMIntArray saved;
    ASSERT_TRUE(EXPORT(CharSpriteManager_Save)(&saved));
    // One character sprite saves as 27 values with the sprite number last. The next line relies on
    // that position when it swaps the number for 2005.
    ASSERT_EQ(saved.values.size(), 27u);
    saved.values.back() = 2005;

    EXPORT(CharSpriteManager_Clear)();
    EXPECT_EQ(EXPORT(SP_Count)(), 0);
    ASSERT_TRUE(SetText(2005, "Z")); // the game's own sprite under the saved number
    ASSERT_TRUE(EXPORT(CharSpriteManager_Load)(&saved));
    // Between Load and Rebuild the character sprite has no sprite of its own. The position is only
    // remembered, and shows up on sprite 2000 once Rebuild has made it.
    EXPORT(CharSprite_SetPos)(0, 50, 50);
    EXPECT_EQ(EXPORT(SP_GetPosX)(2005), 0) << "the loaded number is not the character sprite's";
    EXPORT(CharSpriteManager_Rebuild)();
    EXPECT_EQ(SizeOf(2000), std::make_pair(8, 16));
    EXPECT_EQ(EXPORT(SP_GetPosX)(2000), 50);
    EXPECT_TRUE(EXPORT(SP_IsUsing)(2005));

    FakeVMIntArray bad({68, 83, 77, 0, 0, 0});
    EXPECT_FALSE(EXPORT(CharSpriteManager_Load)(&bad));
    EXPECT_TRUE(EXPORT(SP_IsUsing)(2000)) << "a refused load keeps the character sprites";
    EXPECT_FALSE(EXPORT(CharSpriteManager_Load)(nullptr));
}

TEST_F(TamselTextTest, ThreeRestartsWithCharSpritesAndTextReturnEverything) {
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            EndRun();
            // Must be checked before the reload, because the new run may take references on the
            // same host again. The first round uses the engine from SetUp, and TearDown ends the
            // last one.
            ASSERT_TRUE(host.AllReferencesReturned()) << run;
            modules = std::make_unique<EngineModules>(host);
            tamsel = std::make_unique<CLoadedModule>("Tamsel.so");
            ASSERT_TRUE(EXPORT(Init)(&host, 16));
        }
        EXPECT_EQ(EXPORT(CharSpriteManager_CreateHandle)(), 0) << "a restarted run begins with no handles";
        EXPORT(CharSprite_SetCharDirect)(0, "A", 0, 16, 255, 255, 255, 1, 2, 0, 0, 0);
        ASSERT_TRUE(SetText(1, Sjis("漢")));
        ASSERT_TRUE(EXPORT(SP_SetDashTextSprite)(2, 20, 12));
        ASSERT_TRUE(EXPORT(Update)());
    }
}

// --- Text from the game's font library ---

// The game folder holds codeFont.fnl with 'A' drawn in whole 4 x 4 blocks (one block half
// inked) at size 8; the engine reaches the library's zlib streams only through the
// compression library that a game loads, here loaded or not.
class TamselFontLibraryTest : public ::testing::Test {
  public:
    // One sprite pixel per character: '#' ink, '.' none, '+' its left half inked.
    static constexpr const char* kPicture[] = {".#.", "#.#", "#.#", "###", "#.#", "#.#", "#+#", "..."};

    void Start(const std::vector<std::string>& added) {
        // The glyph is stored at four times the drawn size: 8 picture rows x 4 = 32 rows, and 3
        // pixels x 4 = 12 columns. The 6 is the descent at that same scale.
        fnlpack::FontSize size{32, 6, {}, {}};
        fnlpack::Glyph a;
        for (const char* row : kPicture) {
            std::string line;
            // A '+' becomes two inked columns out of four, so its 4 x 4 block has 8 of 16 dots
            // inked.
            for (const char* pixel = row; *pixel; ++pixel)
                line += *pixel == '#' ? "####" : *pixel == '+' ? "##.." : "....";
            for (int repeat = 0; repeat < 4; ++repeat)
                a.rows.push_back(line);
        }
        size.glyphs[0x41] = a;
        fnlpack::FontFile font;
        font.types.push_back({{size}, {}});
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(fnlpack::BuildFontFile(font, bytes, error)) << error;
        // The font file and the game folder are in place before the engine is loaded and started.
        WriteFileBytes(folder.Path("codeFont.fnl"), bytes);
        host.gameFolder = platform::ToSystemPath(folder.Path()) + "\\";

        modules = std::make_unique<EngineModules>(host, std::vector<std::string>{}, added);
        tamsel = std::make_unique<CLoadedModule>("Tamsel.so");
        ASSERT_TRUE(EXPORT(Init)(&host, 16));
        // 256 selects the single type written above, and size 8 is a quarter of the stored 32.
        EXPORT(SP_SetTextSpriteType)(256);
        EXPORT(SP_SetTextSpriteSize)(8);
        EXPORT(SP_SetTextSpriteColor)(10, 20, 30);
    }
    void TearDown() override {
        host.callbacks.ReleaseCallbacks();
        tamsel.reset();
        modules.reset();
        EXPECT_TRUE(host.AllReferencesReturned());
    }

    // The sprite's alpha, one text row per sprite row, written as the picture is.
    std::vector<std::string> AlphaPicture(int32_t number) {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < EXPORT(SP_GetHeight)(number); ++y) {
            std::string row;
            for (int32_t x = 0; x < EXPORT(SP_GetWidth)(number); ++x) {
                const int32_t alpha = EXPORT(SP_GetAMapValue)(number, x, y);
                // A half-inked block gives 255 / 2 = 127 rounded down. Any other value becomes
                // '?', which no expected picture contains, so wrong scaling fails visibly.
                row += alpha == 255 ? '#' : alpha == 0 ? '.' : alpha == 127 ? '+' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    bool SetText(int32_t number, const char* text) {
        FakeVMString string(text);
        return EXPORT(SP_SetTextSprite)(number, &string);
    }
    // Returns the result flag together with the width, because the export writes a width even when
    // it answers false.
    std::pair<bool, int32_t> FontWidth(const char* text) {
        FakeVMString string(text);
        int32_t width = -1;
        const bool known = EXPORT(SP_GetFontWidth)(&string, &width);
        return {known, width};
    }

    TemporaryFolder folder{"tamsel-font"};
    MessageBoxLog boxes;
    FakeHost host;
    std::unique_ptr<EngineModules> modules;
    std::unique_ptr<CLoadedModule> tamsel;
};

TEST_F(TamselFontLibraryTest, GlyphsOfTheLibraryBecomeTheSpritesAlphaAndMissingOnesStripes) {
    Start({"Sablewick"});
    ASSERT_TRUE(SetText(1, "A"));
    EXPECT_THAT(AlphaPicture(1), ElementsAre(".#.", "#.#", "#.#", "###", "#.#", "#.#", "#+#", "..."));
    int32_t r = -1, g = -1, b = -1;
    EXPECT_TRUE(EXPORT(SP_GetPixelValue)(1, 1, 0, &r, &g, &b));
    EXPECT_EQ(std::vector<int32_t>({r, g, b}), std::vector<int32_t>({10, 20, 30}));
    // With a glyph found, the width is the glyph's own, 12 / 4 = 3, and not the half-width cell of
    // 4 used for the missing B.
    EXPECT_EQ(FontWidth("A"), std::make_pair(true, 3));
    int32_t descent = -1;
    EXPECT_TRUE(EXPORT(SP_GetFontDescent)(&descent));
    EXPECT_EQ(descent, 1); // 6 at four times scale
    // No glyph for B: the half-width cell of size 8 in one-pixel stripes.
    ASSERT_TRUE(SetText(2, "B"));
    EXPECT_THAT(AlphaPicture(2), ::testing::Each(std::string(".#.#")));
    EXPECT_EQ(FontWidth("B"), std::make_pair(false, 4));
}

TEST_F(TamselFontLibraryTest, WithoutTheCompressionLibraryEveryCharacterIsStripes) {
    // The font file is the same as before and only the added library is absent. SetText still
    // succeeds, so the loss shows in the picture and in the false answers for width and descent.
    Start({});
    ASSERT_TRUE(SetText(1, "A"));
    EXPECT_THAT(AlphaPicture(1), ::testing::Each(std::string(".#.#")));
    EXPECT_EQ(FontWidth("A"), std::make_pair(false, 4));
    int32_t descent = -1;
    EXPECT_FALSE(EXPORT(SP_GetFontDescent)(&descent));
}

// --- Game messages and strings ---

TEST_F(TamselTextTest, GameMessagesByIndexLeaveOutUnchangedOutsideTheList) {
    host.vm.gameMessages = {std::string("first"), std::nullopt, std::string("third")};
    EXPECT_EQ(EXPORT(GAME_MSG_GetNumof)(), 3);
    FakeVMString out("kept");
    // Index 1 is inside the list but holds no message, and 3 is one past the end. The count of 3
    // above includes the empty entry.
    for (int32_t index : {-1, 1, 3, INT32_MAX}) {
        EXPORT(GAME_MSG_Get)(index, &out);
        EXPECT_EQ(out.text, "kept") << index;
    }
    EXPORT(GAME_MSG_Get)(2, &out);
    EXPECT_EQ(out.text, "third");
}

TEST_F(TamselTextTest, NumbersAsFullAndHalfWidthText) {
    struct Case {
        int32_t value, width;
        bool zeroPad;
        const char* zenkaku;
        const char* hankaku;
    };
    // The width is a minimum counted in characters, sign included: -12 at width 5 gets two zeros
    // after the sign, or two blanks before it. A longer number is never cut, and a negative width
    // means no padding. INT32_MIN is covered because its positive value does not fit an int32_t.
    const Case cases[] = {
        {-12, 5, true, "－００１２", "-0012"},
        {-12, 5, false, "　　－１２", "  -12"},
        {-12, -1, true, "－１２", "-12"},
        {12345, 3, false, "１２３４５", "12345"},
        {0, 3, false, "　　０", "  0"},
        {-12, 3, true, "－１２", "-12"},
        {-12, 2, true, "－１２", "-12"},
        {7, -5, true, "７", "7"},
        {INT32_MIN, 12, true, "－０２１４７４８３６４８", "-02147483648"},
        {INT32_MIN, -1, false, "－２１４７４８３６４８", "-2147483648"},
    };
    for (const Case& c : cases) {
        FakeVMString zenkaku, hankaku;
        EXPORT(IntToZenkaku)(&zenkaku, c.value, c.width, c.zeroPad);
        EXPORT(IntToHankaku)(&hankaku, c.value, c.width, c.zeroPad);
        EXPECT_EQ(zenkaku.text, Sjis(c.zenkaku)) << c.value << " " << c.width;
        EXPECT_EQ(hankaku.text, c.hankaku) << c.value << " " << c.width;
    }
    // Padding no VM string can hold leaves out unchanged.
    FakeVMString out("kept");
    EXPORT(IntToZenkaku)(&out, 1, INT32_MAX, false);
    // Full-width characters take two bytes each, so 2^30 of them need 2^31 bytes, one more than
    // INT32_MAX.
    EXPORT(IntToZenkaku)(&out, 1, 1 << 30, true);
    EXPORT(IntToHankaku)(&out, -1, INT32_MAX, true);
    EXPECT_EQ(out.text, "kept");
}

TEST_F(TamselTextTest, StringPopFrontMovesTheFirstCharacter) {
    struct Case {
        std::string text, out, rest;
        int32_t result;
    };
    // The result is the byte length of the character taken: 2, 1, or 0 for empty text, which also
    // clears out. A lead byte at the very end still counts as 2 although only one byte is there to
    // move.
    const Case cases[] = {
        {Sjis("あいう"), Sjis("あ"), Sjis("いう"), 2},
        {"abc", "a", "bc", 1},
        {"", "", "", 0},
        {"\x82", "\x82", "", 2}, // a lone lead byte
        {"\xA0z", "\xA0", "z", 1}, // a one-byte katakana area byte
    };
    for (const Case& c : cases) {
        FakeVMString out("old"), text(c.text);
        EXPECT_EQ(EXPORT(StringPopFront)(&out, &text), c.result);
        EXPECT_EQ(out.text, c.out);
        EXPECT_EQ(text.text, c.rest);
    }
    // One variable as both: the text is read before out is set, then takes the rest.
    FakeVMString both("xy");
    EXPECT_EQ(EXPORT(StringPopFront)(&both, &both), 1);
    EXPECT_EQ(both.text, "y");
}

} // namespace

// Before start-up every export answers its failure value and leaves its arguments alone.
TEST(TamselTextBeforeStart, ExportsAnswerFailureValues) {
    MessageBoxLog boxes;
    // The engine is loaded without the outside libraries and without Init. Here tamsel is an
    // object and not a pointer, so the exports are fetched without the macro.
    CLoadedModule tamsel("Tamsel.so");
    FakeVMString text("A"), out("kept");
    int32_t value = -7;
    EXPECT_FALSE(tamsel.Export<decltype(&SP_SetTextSprite)>("SP_SetTextSprite")(1, &text));
    EXPECT_FALSE(tamsel.Export<decltype(&SP_SetDashTextSprite)>("SP_SetDashTextSprite")(1, 4, 4));
    EXPECT_FALSE(tamsel.Export<decltype(&SP_GetFontWidth)>("SP_GetFontWidth")(&text, &value));
    EXPECT_EQ(value, -7);
    // A setter has no failure value to check; it only has to return without harm before start-up.
    tamsel.Export<decltype(&SP_SetTextSpriteSize)>("SP_SetTextSpriteSize")(20);
    EXPECT_EQ(tamsel.Export<decltype(&CharSpriteManager_CreateHandle)>("CharSpriteManager_CreateHandle")(), -1);
    EXPECT_EQ(tamsel.Export<decltype(&CharSprite_GetAlphaRate)>("CharSprite_GetAlphaRate")(0), -1);
    EXPECT_EQ(tamsel.Export<decltype(&GAME_MSG_GetNumof)>("GAME_MSG_GetNumof")(), 0);
    tamsel.Export<decltype(&GAME_MSG_Get)>("GAME_MSG_Get")(0, &out);
    EXPECT_EQ(out.text, "kept");
    // The refusals must also be silent, without a message box for the player.
    EXPECT_THAT(boxes.Lines(), ::testing::IsEmpty());
}
