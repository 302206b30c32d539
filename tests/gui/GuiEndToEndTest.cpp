// A game run by the real bin/Orbisk, headless: parts with CG sprites built, placed along
// a parent chain and moved by a motion with a sound, drawn by the sprite engine into the
// frame dump.
#include "AssembledCode.h"
#include "FileContents.h"
#include "GuiGame.h"
#include "GuiProgram.h"
#include "ImageFiles.h"
#include "WaveImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

STestImage SolidImage(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
    STestImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = image.At(x, y);
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
            pixel[3] = 255;
        }
    return image;
}

const char* const kDeclarations = R"(
.main main
.library Tamsel
  .hllfunc bool Init (imainsystem host, int memory)
  .hllfunc bool Update ()
  .hllfunc int SP_GetPosX (int nSP)
  .hllfunc int SP_GetPosY (int nSP)
  .hllfunc int SP_GetWidth (int nSP)
.end
.library Lorrow
  .hllfunc bool Init ()
  .hllfunc void Update (int PassedTime, bool MessageWindowShow)
  .hllfunc bool SetPartsCG (int PartsNumber, int CGNumber, int CGType, int State)
  .hllfunc int GetPartsCGNumber (int PartsNumber, int State)
  .hllfunc void SetPos (int PartsNumber, int X, int Y)
  .hllfunc void SetPartsOriginPosMode (int PartsNumber, int Mode)
  .hllfunc void SetParentPartsNumber (int PartsNumber, int Parent)
  .hllfunc void AddMotionPos (int PartsNumber, int BeginX, int BeginY, int EndX, int EndY, int BeginTime, int EndTime)
  .hllfunc void BeginMotion ()
  .hllfunc void SetMotionTime (int MotionTime)
  .hllfunc bool IsMotion ()
  .hllfunc void EndMotion ()
  .hllfunc void BeginClick ()
  .hllfunc int GetClickPartsNumber ()
  .hllfunc void EndClick ()
  .hllfunc void AddMotionSound (int SoundNumber, int BeginTime)
.end
.library Mossbell
  .hllfunc int Sound_IsPlay (int Number)
.end
)";

std::string Program() {
    return GuiProgram(
        kDeclarations,
        Show({"Tamsel", "Init"}, {Arg(0), Arg(16)}) + Show("Init") +
            // part 1: a 40 x 20 red CG centred on (100, 50); part 2: a blue 10 x 10 one at (10, 10) below it
            Show("SetPartsCG", {Arg(1), Arg(1), Arg(0), Arg(1)}) +
            Show("SetPartsCG", {Arg(2), Arg(2), Arg(0), Arg(1)}) + Do("SetPos", {Arg(1), Arg(100), Arg(50)}) +
            Do("SetPartsOriginPosMode", {Arg(1), Arg(5)}) + Do("SetParentPartsNumber", {Arg(2), Arg(1)}) +
            Do("SetPos", {Arg(2), Arg(10), Arg(10)}) + Frame() + Show({"Tamsel", "SP_GetPosX"}, {Arg(8000)}) +
            Show({"Tamsel", "SP_GetPosY"}, {Arg(8000)}) + Show({"Tamsel", "SP_GetWidth"}, {Arg(8000)}) +
            Show({"Tamsel", "SP_GetPosX"}, {Arg(8001)}) + Show("GetPartsCGNumber", {Arg(2), Arg(1)}) +
            // half way through a move of part 1 from (200, 100) to (400, 300)
            Do("AddMotionPos", {Arg(1), Arg(200), Arg(100), Arg(400), Arg(300), Arg(0), Arg(1000)}) +
            // the game's sound 5 at 100 ms: the first number of the pool
            Do("AddMotionSound", {Arg(5), Arg(100)}) + Do("BeginMotion") + Do("SetMotionTime", {Arg(500)}) +
            Show("IsMotion") + Frame() + Show({"Tamsel", "SP_GetPosY"}, {Arg(8001)}) +
            Show({"Mossbell", "Sound_IsPlay"}, {Arg(1000)}) + Do("EndMotion") + Do("BeginClick") + Frame() +
            Show("GetClickPartsNumber") + Do("EndClick") + Frame());
}

TEST(GuiEndToEnd, PartsAreBuiltPlacedMovedAndDrawnThroughTheSpriteEngine) {
    TemporaryFolder scratch("gui-e2e");
    const fs::path game = MakeGuiGame(scratch, "部品", "GuiEndToEnd");
    std::string error;
    ASSERT_TRUE(WriteGameArchive(game, "codeCG.vrc",
                                 {{1, "CG00001.bmp", EncodeBmp(SolidImage(40, 20, 0, 0, 255), BmpKind::Rgb24)},
                                  {2, "CG00002.bmp", EncodeBmp(SolidImage(10, 10, 255, 0, 0), BmpKind::Rgb24)}},
                                 {true, true}, error))
        << error;
    fs::create_directories(game / "Sound");
    WriteFileBytes(game / "Sound" / "5.wav", WaveImage(2000));
    AssembleFile(Program(), game / "code.qvb");

    const GuiGameRun run = RunGuiGame(scratch, game);
    EXPECT_EQ(run.exitCode, 0);
    // Init twice, both CGs set, part 1's sprite centred (80, 40) and 40 wide, the child at
    // 100 + 10, its CG read back, the motion running, the child at 200 + 10 + 10 half way
    // (the parent's Y of 200 with its anchor offset of 0 for the child), the motion's
    // sound playing, no click.
    EXPECT_THAT(run.boxes,
                ElementsAre("部品\t1", "部品\t1", "部品\t1", "部品\t1", "部品\t80", "部品\t40", "部品\t40",
                            "部品\t110", "部品\t2", "部品\t1", "部品\t210", "部品\t1", "部品\t0"));
    const std::vector<uint8_t>& bmp = run.frame;
    ASSERT_GT(bmp.size(), 54u);
    using Pixel = std::array<uint8_t, 3>;
    EXPECT_EQ(PixelAt(bmp, 285, 195), (Pixel{0, 0, 255})) << "part 1 moved to (300, 200), centred";
    EXPECT_EQ(PixelAt(bmp, 312, 212), (Pixel{255, 0, 0})) << "part 2 above it, 10 pixels from its anchor";
    EXPECT_EQ(PixelAt(bmp, 85, 45), (Pixel{0, 0, 0})) << "nothing left where part 1 began";
}

} // namespace
