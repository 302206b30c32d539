// The saved state in a game run by the real bin/Orbisk, headless: parts of every kind with
// motion keys still to run are saved into the game's int array, changed, and loaded back.
// The frame and the getters then match those of a run that never saved.
#include "AssembledCode.h"
#include "GuiGame.h"
#include "GuiProgram.h"
#include "ImageFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs one assembled game twice, once straight through and once with a save, changes and two loads
// in the middle, and compares the results. StripedImage draws the CGs, RunGame packs them beside
// the program that Program puts together, and the test compares the message boxes and the frame.
// Both runs share the steps before and after SaveChangeAndLoad, so that block is the only
// difference between their programs. The motion begins after the load, so the keys must come
// through the save unplayed.
STestImage StripedImage(int width, int height, int stripe) {
    STestImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = image.At(x, y);
            // The channels repeat after 6, 5 and 8 bands, so neighbouring bands differ in all
            // three. None of them reaches 0 (band 7 gives 60, 155 and 220), which matters to the
            // test's count of non-zero bytes.
            const int band = x / stripe;
            pixel[0] = uint8_t(40 * (band % 6) + 20);
            pixel[1] = uint8_t(255 - 50 * (band % 5));
            pixel[2] = uint8_t(30 * (band % 8) + 10);
            pixel[3] = 255;
        }
    return image;
}

// The order of the globals matters: ArrayRef(0) is saved and ArrayRef(1) is empty, which nothing
// fills. Functions that return a value are called with Drop or Show, void ones with Do. Both
// libraries have an Init, so the call of Tamsel's names its library.
const char* const kDeclarations = R"(
.main main
.global array_int saved dims=1
.global array_int empty dims=1
.library Tamsel
  .hllfunc bool Init (imainsystem host, int memory)
  .hllfunc bool Update ()
.end
.library Lorrow
  .hllfunc bool Init ()
  .hllfunc void Update (int PassedTime, bool MessageWindowShow)
  .hllfunc bool Save (ref_array_int SaveData)
  .hllfunc bool Load (ref_array_int SaveData)
  .hllfunc bool SetPartsCG (int PartsNumber, int CGNumber, int CGType, int State)
  .hllfunc bool SetLoopCG (int PartsNumber, int FirstCGNumber, int NumberOfCG, int FrameTime, int State)
  .hllfunc bool SetHGaugeCG (int PartsNumber, int CGNumber, int State)
  .hllfunc bool SetHGaugeRate (int PartsNumber, int Numerator, int Denominator, int State)
  .hllfunc bool SetVGaugeCG (int PartsNumber, int CGNumber, int State)
  .hllfunc bool SetVGaugeRate (int PartsNumber, int Numerator, int Denominator, int State)
  .hllfunc bool SetNumeralLinkedCGNumberWidthWidthList (int PartsNumber, int CGNumber, int W0, int W1, int W2, int W3, int W4, int W5, int W6, int W7, int W8, int W9, int W10, int W11, int State)
  .hllfunc bool SetNumeralNumber (int PartsNumber, int Number, int State)
  .hllfunc bool SetNumeralShowComma (int PartsNumber, bool ShowComma, int State)
  .hllfunc bool SetPartsRectangleDetectionSize (int PartsNumber, int Width, int Height, int State)
  .hllfunc bool SetText (int PartsNumber, string Text, int State)
  .hllfunc bool AddPartsText (int PartsNumber, string Text, int State)
  .hllfunc bool SetFont (int PartsNumber, int Type, int Size, int R, int G, int B, float BoldWeight, int EdgeR, int EdgeG, int EdgeB, float EdgeWeight, int State)
  .hllfunc bool SetPartsFontColor (int PartsNumber, int R, int G, int B, int State)
  .hllfunc bool SetTextLineSpace (int PartsNumber, int LineSpace, int State)
  .hllfunc void SetPos (int PartsNumber, int X, int Y)
  .hllfunc void SetPartsOriginPosMode (int PartsNumber, int Mode)
  .hllfunc void SetPartsRotateZ (int PartsNumber, float RotateZ)
  .hllfunc void SetParentPartsNumber (int PartsNumber, int Parent)
  .hllfunc void SetPartsGroupDecideClick (int GroupNumber, bool DecideClick)
  .hllfunc void AddMotionPos (int PartsNumber, int BeginX, int BeginY, int EndX, int EndY, int BeginTime, int EndTime)
  .hllfunc void AddMotionAlpha (int PartsNumber, int BeginAlpha, int EndAlpha, int BeginTime, int EndTime)
  .hllfunc void AddMotionHGaugeRate (int PartsNumber, int BeginNumerator, int BeginDenominator, int EndNumerator, int EndDenominator, int BeginTime, int EndTime)
  .hllfunc void AddMotionNumeralNumber (int PartsNumber, int BeginNumber, int EndNumber, int BeginTime, int EndTime)
  .hllfunc void AddMotionMagX (int PartsNumber, float Begin, float End, int BeginTime, int EndTime)
  .hllfunc void BeginMotion ()
  .hllfunc void SetMotionTime (int MotionTime)
  .hllfunc int GetMotionEndTime ()
  .hllfunc int GetPartsX (int PartsNumber)
  .hllfunc int GetPartsAlpha (int PartsNumber)
  .hllfunc int GetPartsCGNumber (int PartsNumber, int State)
  .hllfunc int GetPartsOriginPosMode (int PartsNumber)
.end
)";

// Parts of every kind, apart on the screen, with keys that wait for the next motion.
std::string BuildParts() {
    // All keys run from 0 to 1000, so the motion ends at 1000 unless a longer key is left behind.
    // Part 7 gets its second piece of text after a colour change, so a load has to restore a font
    // for each piece. The twelve widths of 10 fill the 120 pixels of CG 6. Part 6 draws no CG; it
    // is a detection rectangle with part 1 as its parent.
    return Drop("SetPartsCG", {Arg(1), Arg(1), Arg(0), Arg(1)}) + Do("SetPos", {Arg(1), Arg(100), Arg(60)}) +
           Do("SetPartsOriginPosMode", {Arg(1), Arg(5)}) + Do("SetPartsRotateZ", {Arg(1), Arg(15.0f)}) +
           Do("AddMotionPos", {Arg(1), Arg(100), Arg(60), Arg(180), Arg(60), Arg(0), Arg(1000)}) +
           Do("AddMotionMagX", {Arg(1), Arg(1.0f), Arg(2.0f), Arg(0), Arg(1000)}) +
           Drop("SetLoopCG", {Arg(2), Arg(2), Arg(2), Arg(100), Arg(1)}) + Do("SetPos", {Arg(2), Arg(300), Arg(40)}) +
           Drop("SetHGaugeCG", {Arg(3), Arg(4), Arg(1)}) + Drop("SetHGaugeRate", {Arg(3), Arg(1), Arg(4), Arg(1)}) +
           Do("SetPos", {Arg(3), Arg(40), Arg(150)}) +
           Do("AddMotionHGaugeRate", {Arg(3), Arg(1), Arg(4), Arg(4), Arg(4), Arg(0), Arg(1000)}) +
           Do("AddMotionAlpha", {Arg(3), Arg(255), Arg(55), Arg(0), Arg(1000)}) +
           Drop("SetVGaugeCG", {Arg(4), Arg(5), Arg(1)}) + Drop("SetVGaugeRate", {Arg(4), Arg(3), Arg(4), Arg(1)}) +
           Do("SetPos", {Arg(4), Arg(560), Arg(60)}) +
           Drop("SetNumeralLinkedCGNumberWidthWidthList", {Arg(5), Arg(6), Arg(10), Arg(10), Arg(10), Arg(10), Arg(10),
                                                           Arg(10), Arg(10), Arg(10), Arg(10), Arg(10), Arg(10), Arg(10),
                                                           Arg(1)}) +
           Drop("SetNumeralShowComma", {Arg(5), Arg(1), Arg(1)}) +
           Drop("SetNumeralNumber", {Arg(5), Arg(-1234), Arg(1)}) + Do("SetPos", {Arg(5), Arg(40), Arg(220)}) +
           Do("AddMotionNumeralNumber", {Arg(5), Arg(0), Arg(98765), Arg(0), Arg(1000)}) +
           Drop("SetPartsRectangleDetectionSize", {Arg(6), Arg(50), Arg(50), Arg(1)}) +
           Do("SetParentPartsNumber", {Arg(6), Arg(1)}) + Do("SetPartsGroupDecideClick", {Arg(3), Arg(0)}) +
           Drop("SetFont", {Arg(7), Arg(0), Arg(24), Arg(255), Arg(200), Arg(40), Arg(1.0f), Arg(0), Arg(0), Arg(120),
                            Arg(2.0f), Arg(1)}) +
           Drop("SetText", {Arg(7), Arg("保存\\nSave"), Arg(1)}) +
           Drop("SetPartsFontColor", {Arg(7), Arg(80), Arg(160), Arg(255), Arg(1)}) +
           Drop("AddPartsText", {Arg(7), Arg(" テキスト"), Arg(1)}) + Drop("SetTextLineSpace", {Arg(7), Arg(6), Arg(1)}) +
           Do("SetPos", {Arg(7), Arg(320), Arg(400)}) + Do("SetPartsOriginPosMode", {Arg(7), Arg(8)});
}

// Changes to everything the state holds, then a load of an empty array (refused) and of
// the saved one.
std::string SaveChangeAndLoad() {
    // Changes left over after the load would show: part 1's CG would read 3 instead of 1, part 2's
    // key would move the motion end from 1000 to 3000, and part 8 would stay on the screen. Part 4
    // even changes kind, from gauge to text. The refused load comes first, so the good one must
    // also work after a refusal.
    return Show("Save", {ArrayRef(0)}) + Do("SetPos", {Arg(1), Arg(0), Arg(0)}) +
           Drop("SetPartsCG", {Arg(1), Arg(3), Arg(0), Arg(1)}) + Drop("SetText", {Arg(7), Arg("別"), Arg(1)}) +
           Drop("SetNumeralNumber", {Arg(5), Arg(7), Arg(1)}) + Drop("SetPartsCG", {Arg(8), Arg(2), Arg(0), Arg(1)}) +
           Drop("SetText", {Arg(4), Arg("x"), Arg(1)}) +
           Do("AddMotionPos", {Arg(2), Arg(0), Arg(0), Arg(9), Arg(9), Arg(0), Arg(3000)}) + Frame() +
           Show("Load", {ArrayRef(1)}) + Show("Load", {ArrayRef(0)});
}

// The sprite engine is started first because Lorrow's Init fails without it. The getters are read
// after the frame at time 500, when the keys have been applied: part 1 is then at 100 + 80 / 2 =
// 140 and part 3's alpha at 255 - 200 / 2 = 155.
std::string Program(bool saveAndLoad) {
    return GuiProgram(kDeclarations, Drop({"Tamsel", "Init"}, {Arg(0), Arg(16)}) + Drop("Init") +
                                         BuildParts() + Frame() + (saveAndLoad ? SaveChangeAndLoad() : "") +
                                         Do("BeginMotion") + Do("SetMotionTime", {Arg(500)}) + Frame() +
                                         Show("GetMotionEndTime") + Show("GetPartsX", {Arg(1)}) +
                                         Show("GetPartsAlpha", {Arg(3)}) +
                                         Show("GetPartsCGNumber", {Arg(1), Arg(1)}) +
                                         Show("GetPartsOriginPosMode", {Arg(7)}));
}

GuiGameRun RunGame(bool saveAndLoad) {
    TemporaryFolder scratch("gui-save-e2e");
    const fs::path game = MakeGuiGame(scratch, "保存", "GuiSaveEndToEnd");
    std::vector<vrcpack::Member> entries;
    // Entry cg - 1 is the size of CG cg. CG 4 is wide for the horizontal gauge, CG 5 tall for the
    // vertical one, and CG 6 holds twelve glyphs of 10 pixels.
    const std::pair<int, int> sizes[] = {{40, 20}, {30, 30}, {30, 24}, {100, 10}, {10, 100}, {120, 16}};
    // The stripes of CG 6 are as wide as its glyphs, so each glyph has its own colours and a wrong
    // digit changes the frame. The file names, such as CG00001.bmp, keep their length only for
    // one-digit numbers.
    for (int cg = 1; cg <= 6; ++cg)
        entries.push_back({cg, "CG0000" + std::to_string(cg) + ".bmp",
                           EncodeBmp(StripedImage(sizes[cg - 1].first, sizes[cg - 1].second, cg == 6 ? 10 : 7),
                                     BmpKind::Rgb24)});
    std::string error;
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function must
    // return a run.
    EXPECT_TRUE(WriteGameArchive(game, "codeCG.vrc", entries, {true, true}, error)) << error;
    AssembleFile(Program(saveAndLoad), game / "code.qvb");
    return RunGuiGame(scratch, game);
}

TEST(GuiSaveEndToEnd, ALoadedStateDrawsTheFrameAndAnswersTheGettersOfTheSavedOne) {
    const GuiGameRun plain = RunGame(false);
    const GuiGameRun loaded = RunGame(true);
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(loaded.exitCode, 0);
    // The motion's end, part 1 half way from 100 to 180 with its CG, part 3's alpha half
    // way to 55, the text's anchor.
    const std::vector<std::string> getters = {"保存\t1000", "保存\t140", "保存\t155", "保存\t1", "保存\t8"};
    EXPECT_EQ(plain.boxes, getters);
    // Save returns true, the load of the empty array false and the load of the saved one true; the
    // getters' boxes follow in call order.
    std::vector<std::string> expected = {"保存\t1", "保存\t0", "保存\t1"};
    expected.insert(expected.end(), getters.begin(), getters.end());
    EXPECT_EQ(loaded.boxes, expected) << "saved, the empty array refused, the saved one loaded";

    // A shorter frame must stop the test here: begin() + 54 would pass the end and the unsigned
    // subtraction below would wrap.
    ASSERT_GT(plain.frame.size(), 54u);
    // Compared as a bool so that a failure does not print the bytes of both frames.
    EXPECT_TRUE(plain.frame == loaded.frame) << "the frame after the load differs from the one never saved";
    // Counts the bytes, not pixels, after the first 54 that are not zero. Two black frames would
    // also be equal, so the comparison above proves little without this.
    const size_t lit = plain.frame.size() - 54 - static_cast<size_t>(std::count(plain.frame.begin() + 54, plain.frame.end(), '\0'));
    EXPECT_GT(lit, 20000u) << "the parts are drawn";
}

} // namespace
