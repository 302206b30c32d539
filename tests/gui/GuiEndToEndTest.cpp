// A game run by the real bin/Orbisk, headless: parts with CG sprites built, placed along
// a parent chain and moved by a motion with a sound, drawn by the sprite engine into the
// frame dump.
#include "AssembledCode.h"
#include "FileContents.h"
#include "GuiGame.h"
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

const char* const kProgram = R"(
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
.function void frame
  PUSH 16
  PUSH 1
  CALLHLL Lorrow, Update
  CALLHLL Tamsel, Update
  POP
  RETURN
.end
.function void show
  .arg int value
  SH_LOCALREF 0
  I_STRING
  CALLSYS system.MsgBox
  POP
  RETURN
.end
.function int main
  PUSH 0
  PUSH 16
  CALLHLL Tamsel, Init
  CALLFUNC show
  CALLHLL Lorrow, Init
  CALLFUNC show
  ; part 1: a 40 x 20 red CG centred on (100, 50); part 2: a blue 10 x 10 one at (10, 10) below it
  PUSH 1
  PUSH 1
  PUSH 0
  PUSH 1
  CALLHLL Lorrow, SetPartsCG
  CALLFUNC show
  PUSH 2
  PUSH 2
  PUSH 0
  PUSH 1
  CALLHLL Lorrow, SetPartsCG
  CALLFUNC show
  PUSH 1
  PUSH 100
  PUSH 50
  CALLHLL Lorrow, SetPos
  PUSH 1
  PUSH 5
  CALLHLL Lorrow, SetPartsOriginPosMode
  PUSH 2
  PUSH 1
  CALLHLL Lorrow, SetParentPartsNumber
  PUSH 2
  PUSH 10
  PUSH 10
  CALLHLL Lorrow, SetPos
  CALLFUNC frame
  PUSH 8000
  CALLHLL Tamsel, SP_GetPosX
  CALLFUNC show
  PUSH 8000
  CALLHLL Tamsel, SP_GetPosY
  CALLFUNC show
  PUSH 8000
  CALLHLL Tamsel, SP_GetWidth
  CALLFUNC show
  PUSH 8001
  CALLHLL Tamsel, SP_GetPosX
  CALLFUNC show
  PUSH 2
  PUSH 1
  CALLHLL Lorrow, GetPartsCGNumber
  CALLFUNC show
  ; half way through a move of part 1 from (200, 100) to (400, 300)
  PUSH 1
  PUSH 200
  PUSH 100
  PUSH 400
  PUSH 300
  PUSH 0
  PUSH 1000
  CALLHLL Lorrow, AddMotionPos
  ; the game's sound 5 at 100 ms: the first number of the pool
  PUSH 5
  PUSH 100
  CALLHLL Lorrow, AddMotionSound
  CALLHLL Lorrow, BeginMotion
  PUSH 500
  CALLHLL Lorrow, SetMotionTime
  CALLHLL Lorrow, IsMotion
  CALLFUNC show
  CALLFUNC frame
  PUSH 8001
  CALLHLL Tamsel, SP_GetPosY
  CALLFUNC show
  PUSH 1000
  CALLHLL Mossbell, Sound_IsPlay
  CALLFUNC show
  CALLHLL Lorrow, EndMotion
  CALLHLL Lorrow, BeginClick
  CALLFUNC frame
  CALLHLL Lorrow, GetClickPartsNumber
  CALLFUNC show
  CALLHLL Lorrow, EndClick
  CALLFUNC frame
  PUSH 0
  CALLSYS system.Exit
  PUSH 0
  RETURN
.end
)";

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
    AssembleFile(kProgram, game / "code.qvb");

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
