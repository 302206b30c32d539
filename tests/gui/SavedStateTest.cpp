// The saved state on the fake sprite engine: the cell layout, a round trip of every kind
// with pending keys, and arrays that must not load.
#include "GuiEngineHarness.h"
#include "SavedCells.h"
#include "VMArgumentFakes.h"

#include <gmock/gmock.h>

#include <bit>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

constexpr int32_t Bits(float value) {
    return std::bit_cast<int32_t>(value);
}

class SavedStateTest : public GuiEngineTest {
  protected:
    std::vector<int32_t> SaveCells() {
        FakeVMIntArray array;
        EXPECT_TRUE(engine.Save(&array));
        return array.values;
    }
    bool LoadCells(std::vector<int32_t> cells) {
        FakeVMIntArray array(std::move(cells));
        return engine.Load(&array);
    }
};

// The record of a part as a new part writes it, after its number: properties, sixteen
// empty key lists, the fixed fields, four empty CG slots and no clipper.
std::vector<int32_t> NewPartRecord() {
    std::vector<int32_t> record = {0, 0, 1, 1, 255, 0, 1, 0, 0, 0, 0, 0};
    record.insert(record.end(), 16, 0);
    // Vibration offsets, the two sounds, MagX and MagY, three rotations, the projection
    // (screen size, near, far, field of view), PixelDecide, the slot count.
    const std::vector<int32_t> fixed = {0, 0, 0, 0, Bits(1.0f), Bits(1.0f), 0, 0, 0,
                                        640, 480, Bits(10.0f), Bits(30.0f), Bits(30.0f), 0, 4};
    record.insert(record.end(), fixed.begin(), fixed.end());
    for (int slot = 0; slot < 4; ++slot)
        record.insert(record.end(), {1, 1, 0, 0});
    record.push_back(0);
    return record;
}

TEST_F(SavedStateTest, AFreshEngineSavesTenCells) {
    EXPECT_THAT(SaveCells(), ElementsAre(81, 69, 83, 0, 0, 0, 0, 0, 1, 0));
}

TEST_F(SavedStateTest, AnEngineWithoutPartsListSavesTheFlagZeroAndCannotLoadParts) {
    LorrowEngine unstarted;
    FakeVMIntArray array;
    ASSERT_TRUE(unstarted.Save(&array));
    EXPECT_THAT(array.values, ElementsAre(81, 69, 83, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(unstarted.Load(&array));
    FakeVMIntArray withParts({81, 69, 83, 0, 0, 0, 0, 0, 1, 0});
    EXPECT_FALSE(unstarted.Load(&withParts));
}

TEST_F(SavedStateTest, TheCellsFollowTheStoredLayout) {
    engine.Bindings().groups.GetGroupSetting(2).DecideOnCursor = false;
    Part(9);
    CParts& part = Part(3);
    part.X = -7;
    part.Keys.X.Add({1, 2, 0, 100});
    part.Keys.MagY.Add({0.5f, 2.0f, 10, 20});
    part.GetRectangleDetectionSprite(2)->Width = 30;
    part.GetRectangleDetectionSprite(2)->Height = 40;

    std::vector<int32_t> three = NewPartRecord();
    three[0] = -7;
    // Key list X is the first list, MagY the eleventh; each key adds four cells after its count.
    three[12] = 1;
    three.insert(three.begin() + 13, {1, 2, 0, 100});
    three[26] = 1;
    three.insert(three.begin() + 27, {Bits(0.5f), Bits(2.0f), 10, 20});
    // The four slot records of four cells each come last but for the clipper; slot 2 is the
    // third, now a rectangle.
    const size_t slots = three.size() - 17;
    three[slots + 8 + 1] = 7;
    three[slots + 8 + 2] = 30;
    three[slots + 8 + 3] = 40;

    std::vector<int32_t> expected = {81, 69, 83, 0, 0, 0, 0, 1, 2, 0, 1, 1, 2, 3};
    expected.insert(expected.end(), three.begin(), three.end());
    expected.push_back(9);
    const std::vector<int32_t> nine = NewPartRecord();
    expected.insert(expected.end(), nine.begin(), nine.end());
    EXPECT_THAT(SaveCells(), ElementsAreArray(expected));
}

TEST_F(SavedStateTest, TextBytesAboveTheAsciiRangeAreNegativeCellsAndReadBack) {
    CellWriter writer;
    writer.WriteStringCells("A\x82\xA0\xFF");
    EXPECT_THAT(writer.Cells(), ElementsAre(65, -126, -96, -1, 0));
    // Only the low byte of a cell counts, and the first zero byte ends the text.
    const int32_t cells[] = {0x141, -126, 0x7700, 66};
    CellReader reader(cells, 4);
    std::string text;
    EXPECT_TRUE(reader.ReadStringCells(text));
    EXPECT_EQ(text, "A\x82");
    const int32_t unterminated[] = {65, 66};
    CellReader shortReader(unterminated, 2);
    EXPECT_FALSE(shortReader.ReadStringCells(text));
}

TEST_F(SavedStateTest, ATextRecordStoresTheFontBlueFirstAndEveryItemWithTheSpacingOfNow) {
    CTextSprite& text = *Part(1).GetTextSprite(1);
    text.AddText("A");
    text.Font = {2, 20, 1, 2, 3, 255, 0.5f, 1.5f, 4, 5, 6, 255};
    text.CharSpace = 3;
    text.LineSpace = 7;
    text.AddText("\x82\xA0");
    CellWriter cells;
    text.SaveState(cells);
    EXPECT_THAT(cells.Cells(), ElementsAre(2, 20, 3, 2, 1, Bits(0.5f), Bits(1.5f), 6, 5, 4, 3, 7, 2,      //
                                           0, 16, 255, 255, 255, 0, 0, 0, 0, 0, 3, 7, 65, 0,             //
                                           2, 20, 3, 2, 1, Bits(0.5f), Bits(1.5f), 6, 5, 4, 3, 7, -126, -96, 0));

    // Read back, each item is rendered in its own font and the current font is the saved one.
    CellReader reader(cells.Cells().data(), static_cast<int32_t>(cells.Cells().size()));
    CTextSprite& copy = *Part(2).GetTextSprite(1);
    copy.AddText("gone");
    ASSERT_TRUE(copy.LoadState(reader));
    EXPECT_EQ(reader.Remaining(), 0);
    EXPECT_EQ(copy.Font, text.Font);
    EXPECT_EQ(copy.CharSpace, 3);
    std::vector<std::pair<std::string, int32_t>> rendered;
    for (const auto& [number, sprite] : sprites.sprites)
        rendered.emplace_back(sprite.text, sprite.textSettings[1]);
    EXPECT_THAT(rendered, ElementsAre(std::pair{"A", 16}, std::pair{"\x82\xA0", 20}, std::pair{"A", 16},
                                      std::pair{"\x82\xA0", 20}));
}

// Every kind in some slot, keys pending, groups and a motion clock.
class SavedRoundTripTest : public SavedStateTest {
  protected:
    SavedRoundTripTest() {
        for (int32_t cg = 1; cg <= 12; ++cg)
            MakeCG(cg, 10 + cg, 20);
        MakeCG(50, 200, 20);
    }

    void Build() {
        engine.Bindings().groups.GetGroupSetting(4).DecideClick = false;
        CParts& parent = Part(1);
        parent.X = 100;
        parent.Y = 50;
        parent.Z = 5;
        parent.Alpha = 200;
        parent.OriginPosMode = 5;
        parent.Clickable = true;
        parent.GroupNumber = 4;
        parent.MagX = 1.5f;
        parent.RotateZ = 30.0f;
        parent.ClickSoundNumber = 7;
        parent.PixelDecide = true;
        EXPECT_TRUE(parent.GetCGSprite(1)->SetCG(3, 0));
        EXPECT_TRUE(parent.GetLoopCGSprite(2)->SetLoopCG(1, 3, 100));
        parent.Keys.X.Add({100, 300, 0, 1000});
        parent.Keys.RotateY.Add({0.0f, 90.0f, 500, 1500});
        parent.Keys.VibrationWidth.Add({8, 0, 0, 200});

        CParts& child = Part(2);
        child.ParentPartsNumber = 1;
        child.Y = 30;
        child.AlphaClipperPartsNumber = 1;
        child.MessageWindowShowLink = true;
        CHGaugeSprite* gauge = child.GetHGaugeSprite(1);
        EXPECT_TRUE(gauge->SetCG(50));
        gauge->SetRate(1, 4);
        CVGaugeSprite* vertical = child.GetVGaugeSprite(3);
        EXPECT_TRUE(vertical->SetCG(50));
        vertical->SetRate(3, 4);
        child.Keys.HGaugeNumerator.Add({1, 4, 0, 400});
        child.Keys.HGaugeDenominator.Add({4, 4, 0, 400});

        CParts& numeral = Part(3);
        numeral.X = 400;
        numeral.OnCursorShowLinkPartsNumber = 0;
        CNumeralSprite* digits = numeral.GetNumeralSprite(1);
        digits->SetLinkedCG(50, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 12, 8});
        digits->Number = -12345;
        digits->ShowComma = true;
        digits->Space = 2;
        digits->Rebuild();
        CNumeralSprite* plain = numeral.GetNumeralSprite(2);
        plain->SetCG(1);
        plain->Number = 42;
        plain->Rebuild();
        numeral.GetRectangleDetectionSprite(0)->Width = 64;
        numeral.Keys.NumeralNumber.Add({0, 99, 0, 990});

        CParts& caption = Part(4);
        caption.X = 320;
        caption.Y = 400;
        caption.OriginPosMode = 8;
        CTextSprite* text = caption.GetTextSprite(1);
        text->Font.Size = 24;
        text->AddText("Hi\n\x82\xA0");
        text->Font.R = 0;
        text->Font.BoldWeight = 1.0f;
        text->AddText("!");
        text->LineSpace = 6;
        text->CharSpace = 1;
        text->Font.Size = 12;
        caption.Keys.Alpha.Add({0, 255, 0, 500});

        engine.BeginMotion();
        engine.SetMotionTime(250);
        Frame();
    }

    // What a load must bring back: the sprites as drawn (their numbers are made anew, so
    // a clipper counts only as present), the motion clock and everything saved.
    struct Snapshot {
        std::vector<FakeSprite> sprites;
        int32_t motionTime, motionEndTime;
        std::vector<int32_t> cells;
    };
    Snapshot Take() {
        Snapshot snapshot{{}, engine.GetMotionTime(), engine.GetMotionEndTime(), SaveCells()};
        for (auto [number, sprite] : sprites.sprites) {
            if (sprite.clipper != -1) sprite.clipper = 0;
            snapshot.sprites.push_back(sprite);
        }
        return snapshot;
    }
};

TEST_F(SavedRoundTripTest, ALoadBringsBackTheSameFrameFieldsAndPendingKeys) {
    Build();
    const Snapshot before = Take();

    // Change everything the state holds, then load over it.
    engine.Bindings().groups.GetGroupSetting(4).DecideClick = true;
    engine.Bindings().groups.GetGroupSetting(8);
    List().ReleaseParts(3);
    Part(1).X = -1;
    Part(1).GetTextSprite(1)->AddText("x");
    Part(4).GetTextSprite(1)->DeleteTopLine();
    Part(4).GetTextSprite(1)->LineSpace = 0;
    Part(2).Keys.HGaugeNumerator.Clear();
    Part(6).GetCGSprite(1)->SetCG(4, 0);
    engine.SetMotionTime(0);
    Frame();
    FakeVMIntArray array(before.cells);
    ASSERT_TRUE(engine.Load(&array));
    Frame();

    const Snapshot after = Take();
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.motionTime, 250);
    EXPECT_EQ(after.motionEndTime, before.motionEndTime);
    EXPECT_EQ(List().FindParts(6), nullptr) << "parts the state does not hold are gone";
    EXPECT_FALSE(engine.Bindings().groups.GetGroupSetting(4).DecideClick);
    EXPECT_THAT(after.sprites, UnorderedElementsAreArray(before.sprites));
    const int32_t clipper = Part(1).GetCGSprite(1)->GetSpriteNumber();
    EXPECT_EQ(sprites.Sprite(Part(2).GetHGaugeSprite(1)->GetSpriteNumber()).clipper, clipper);
    // The shown numeral holds what the running motion gave it, the other its own number.
    EXPECT_EQ(Part(3).GetNumeralSprite(1)->MakeGlyphList(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(Part(3).GetNumeralSprite(2)->MakeGlyphList(), (std::vector<int32_t>{4, 2}));
}

// Cells of a saved state with one new part, number 5, and where its fields lie.
constexpr size_t kGroupCount = 7, kPartsCount = 9, kFirstNumber = 10, kFirstKeyCount = 23, kSlotCount = 54,
                 kFirstPresent = 55, kFirstType = 56;
// With a numeral of one width in slot 1, the text in slot 2 has its item count here.
constexpr size_t kTextItemCount = 82;

TEST_F(SavedStateTest, ABadArrayFailsAndLeavesTheEngineAsItWas) {
    MakeCG(1, 10, 10);
    Part(5);
    const std::vector<int32_t> valid = SaveCells();
    ASSERT_EQ(valid[kFirstNumber], 5);
    ASSERT_EQ(valid.size(), 72u);
    Part(2).GetNumeralSprite(1)->SetLinkedCG(1, {3});
    Part(2).GetTextSprite(2)->AddText("A\x82\xA0\nB");
    Part(5);
    const std::vector<int32_t> withSprites = SaveCells();

    // The engine the failed loads must leave alone.
    List().ReleaseParts(2);
    List().ReleaseParts(5);
    engine.Bindings().groups.GetGroupSetting(9).DecideOnCursor = false;
    ShowCG(1, 1);
    Part(1).X = 11;
    Frame();
    const auto spritesBefore = sprites.sprites;

    auto patched = [&](std::vector<int32_t> cells, size_t at, int32_t value) {
        cells.at(at) = value;
        return cells;
    };
    ASSERT_EQ(withSprites[kTextItemCount], 1);
    std::vector<int32_t> repeated = withSprites;
    // The second part's number follows the first part's record.
    const size_t secondNumber = withSprites.size() - (valid.size() - kFirstNumber);
    repeated[secondNumber] = 2;
    // Parts 2 and 5 each the other's parent; the parent is the ninth field after the number.
    std::vector<int32_t> parentsInACircle = patched(withSprites, kFirstNumber + 9, 5);
    parentsInACircle[secondNumber + 9] = 2;
    struct Case {
        const char* what;
        std::vector<int32_t> cells;
    } cases[] = {
        {"empty", {}},
        {"only the magic", {81, 69, 83, 0}},
        {"another magic", patched(valid, 2, 84)},
        {"version 1", patched(valid, 4, 1)},
        {"more groups than cells", patched(valid, kGroupCount, 1000000)},
        {"a negative group count", patched(valid, kGroupCount, -1)},
        {"more parts than cells", patched(valid, kPartsCount, 1000000)},
        {"a part that is not there", patched(valid, kPartsCount, 2)},
        {"part number 0", patched(valid, kFirstNumber, 0)},
        {"a repeated part number", repeated},
        {"a part its own parent", patched(valid, kFirstNumber + 9, 5)},
        {"two parts each the other's parent", parentsInACircle},
        {"more keys than cells", patched(valid, kFirstKeyCount, 100000)},
        {"a negative key count", patched(valid, kFirstKeyCount, -1)},
        {"three slots", patched(valid, kSlotCount, 3)},
        {"a slot not present", patched(valid, kFirstPresent, 0)},
        {"sprite type 0", patched(valid, kFirstType, 0)},
        {"sprite type 9", patched(valid, kFirstType, 9)},
        {"a CG that does not load", patched(valid, kFirstType + 1, 77)},
        {"a numeral neither linked nor plain", patched(withSprites, kFirstType + 4 + 2, 2)},
        {"more widths than cells", patched(withSprites, kFirstType + 4 + 3, 1000)},
        {"more text items than cells", patched(withSprites, kTextItemCount, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LoadCells(c.cells));
        EXPECT_EQ(List().Count(), 1u);
        EXPECT_EQ(Part(1).X, 11);
        EXPECT_FALSE(engine.Bindings().groups.GetGroupSetting(9).DecideOnCursor);
        EXPECT_EQ(sprites.sprites, spritesBefore);
    }
    // Every cut short of the whole array fails the same way; the whole one loads.
    for (size_t length = 1; length < withSprites.size(); ++length) {
        ASSERT_FALSE(LoadCells({withSprites.begin(), withSprites.begin() + static_cast<ptrdiff_t>(length)})) << length;
        ASSERT_EQ(sprites.sprites, spritesBefore) << length;
    }
    std::vector<int32_t> longer = withSprites;
    longer.push_back(12345);
    EXPECT_TRUE(LoadCells(longer)) << "cells after the state are ignored";
    EXPECT_EQ(List().Count(), 2u);
    EXPECT_EQ(List().FindParts(1), nullptr);
}

TEST_F(SavedStateTest, AnArrayThatRefusesItsCellsFailsTheSave) {
    FakeVMIntArray refusing;
    refusing.refuseAlloc = true;
    EXPECT_FALSE(engine.Save(&refusing));
    FakeVMIntArray partly;
    partly.writableCells = 5;
    EXPECT_FALSE(engine.Save(&partly));
    EXPECT_FALSE(engine.Save(nullptr));
    EXPECT_FALSE(engine.Load(nullptr));
}

} // namespace
