// A game run by the real bin/Orbisk, headless, that plays a movie of its Flash archive in a
// part: two bitmaps, shapes placed plainly and scaled, a nested sprite, a colour transform,
// a sound and a Stop action; the frame dump is compared with the picture a small model
// of the placements gives.
#include "AssembledCode.h"
#include "FlashTestSupport.h"
#include "GuiGame.h"
#include "GuiProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kPartX = 100, kPartY = 100; // the part's position; the movie's rectangle starts at 0

// A bitmap-filled shape whose bounds are the bitmap's size in pixels.
std::vector<uint8_t> ShapeBody(uint16_t shapeId, uint16_t bitmapId, int32_t width, int32_t height) {
    SwfBits bits;
    return bits.U16(shapeId)
        .Rect(0, width * 20, 0, height * 20)
        .U8(1)
        .U8(0x41)
        .U16(bitmapId)
        .Matrix(std::pair{20 << 16, 20 << 16}, {}, 0, 0)
        .Data();
}

SwfMatrixTerms Translate(int32_t x, int32_t y) {
    return {{}, {}, x * 20, y * 20};
}

// Frame 1 places the red square plainly and a sprite holding the green one, and starts the
// sound; frame 2 tints the red square, places it again doubled and stops; frame 3 would
// remove the sprite.
std::vector<uint8_t> Movie() {
    SwfBuilder movie;
    movie.XMax = 320 * 20;
    movie.YMax = 240 * 20;
    movie.FrameRate = 1; // the game steps the frames itself
    std::vector<uint8_t> samples(22050 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 50) % 2 ? 0xC0 : 0x40;
    movie.Tag(20, DefineBitsLosslessBody(1, 8, 8, SolidPixels(8, 8, 0, 255, 0, 0)))
        .Tag(36, DefineBitsLosslessBody(2, 4, 4, SolidPixels(4, 4, 255, 0, 255, 0)))
        .Tag(CSWFTag::kDefineShape, ShapeBody(10, 1, 8, 8))
        .Tag(CSWFTag::kDefineShape, ShapeBody(11, 2, 4, 4))
        .Tag(39, DefineSpriteBody(20, {PlacementBody(1, 11, Translate(40, 0))}))
        .Tag(CSWFTag::kDefineSound, DefineSoundBody(30, 3, 2, 0, 0, samples))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(1, 10, Translate(10, 20)))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(2, 20))
        .Tag(CSWFTag::kStartSound, StartSoundBody(30))
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(1, {}, {}, SwfColorTerms{{{128, 256, 256, 256}}, {{0, 40, 0, 0}}}))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(3, 10, SwfMatrixTerms{std::pair{2 << 16, 2 << 16}, {}, 2000, 1000}))
        .Tag(CSWFTag::kDoAction, SwfActionList().Stop().Body())
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kRemoveObject2, RemoveObject2Body(2))
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kEnd);
    return movie.Build();
}

// What the movie shows once stopped: rectangles in screen pixels with their B, G, R.
struct ModelRect {
    int x, y, width, height;
    std::array<uint8_t, 3> bgr;
    bool transformed; // drawn as a quad: its edge pixels are not compared
};

std::vector<ModelRect> StoppedMovieModel() {
    // The tint: each colour times its 8.8 factor scaled to 255 steps, then the add term.
    const auto tint = [](int colour, int mult, int add) { return uint8_t(std::min(255, (colour * (mult * 255 / 256) >> 8) + add)); };
    return {
        {kPartX + 10, kPartY + 20, 8, 8, {tint(0, 256, 0), tint(0, 256, 40), tint(255, 128, 0)}, false},
        // The green bitmap has an alpha plane: blended by its alpha, 255 of 256 parts.
        {kPartX + 40, kPartY + 0, 4, 4, {0, 255 * 255 >> 8, 0}, false},
        {kPartX + 100, kPartY + 50, 16, 16, {0, 0, 255}, true},
    };
}

const char* const kDeclarations = R"(
.main main
.library Tamsel
  .hllfunc bool Init (imainsystem host, int memory)
  .hllfunc bool Update ()
.end
.library Lorrow
  .hllfunc bool Init ()
  .hllfunc void Update (int PassedTime, bool MessageWindowShow)
  .hllfunc void SetPos (int PartsNumber, int X, int Y)
  .hllfunc bool SetPartsFlash (int PartsNumber, string FileName, int State)
  .hllfunc bool SetPartsFlashAndStop (int PartsNumber, string FileName, int State)
  .hllfunc bool IsPartsFlashEnd (int PartsNumber, int State)
  .hllfunc int GetPartsFlashCurrentFrameNumber (int PartsNumber, int State)
  .hllfunc int GetPartsFlashEndFrame (int PartsNumber, int State)
  .hllfunc bool BackPartsFlashBeginFrame (int PartsNumber, int State)
  .hllfunc bool StepPartsFlashFinalFrame (int PartsNumber, int State)
  .hllfunc bool StopPartsFlash (int PartsNumber, int State)
  .hllfunc bool StartPartsFlash (int PartsNumber, int State)
  .hllfunc bool GoFramePartsFlash (int PartsNumber, int FrameNumber, int State)
.end
.library Mossbell
  .hllfunc int Sound_IsPlay (int Number)
.end
)";

std::string Program() {
    const std::string currentFrame = Show("GetPartsFlashCurrentFrameNumber", {Arg(1), Arg(1)});
    const std::string ended = Show("IsPartsFlashEnd", {Arg(1), Arg(1)});
    const std::string soundPlays = Show({"Mossbell", "Sound_IsPlay"}, {Arg(1000)});
    return GuiProgram(
        kDeclarations,
        Show({"Tamsel", "Init"}, {Arg(0), Arg(16)}) + Show("Init") +
            Show("SetPartsFlash", {Arg(1), Arg("anim.swf"), Arg(1)}) +
            Show("SetPartsFlash", {Arg(2), Arg("missing.swf"), Arg(1)}) +
            Show("SetPartsFlash", {Arg(2), Arg("broken.swf"), Arg(1)}) +
            Show("SetPartsFlashAndStop", {Arg(3), Arg("missing.swf"), Arg(1)}) +
            Show("GetPartsFlashEndFrame", {Arg(4), Arg(1)}) + Show("IsPartsFlashEnd", {Arg(4), Arg(1)}) +
            Show("GetPartsFlashCurrentFrameNumber", {Arg(1), Arg(7)}) +
            Do("SetPos", {Arg(1), Arg(100), Arg(100)}) + Show("GetPartsFlashEndFrame", {Arg(1), Arg(1)}) +
            currentFrame + Frame() + currentFrame + ended + soundPlays +
            Show("GoFramePartsFlash", {Arg(1), Arg(4), Arg(1)}) +
            Show("GoFramePartsFlash", {Arg(1), Arg(2), Arg(1)}) + Frame() + ended + currentFrame +
            Show("StopPartsFlash", {Arg(1), Arg(1)}) + soundPlays +
            Show("StartPartsFlash", {Arg(1), Arg(1)}) + Show("BackPartsFlashBeginFrame", {Arg(1), Arg(1)}) +
            currentFrame + Show("StepPartsFlashFinalFrame", {Arg(1), Arg(1)}) + currentFrame + Frame());
}

TEST(FlashEndToEnd, AMovieIsPlayedSteppedAndDrawnThroughTheSpriteEngine) {
    TemporaryFolder scratch("flash-e2e");
    const fs::path game = MakeGuiGame(scratch, "動画", "FlashEndToEnd");
    std::vector<uint8_t> broken = Movie();
    broken.resize(30); // inside its first bitmap
    std::string error;
    ASSERT_TRUE(WriteGameArchive(game, "codeMZF.vrc", {{0, "anim.swf", Movie()}, {0, "broken.swf", broken}}, {}, error))
        << error;
    AssembleFile(Program(), game / "code.qvb");

    const GuiGameRun run = RunGuiGame(scratch, game);
    EXPECT_EQ(run.exitCode, 0);
    // Both Inits; the movie loads, a missing and a broken member do not (without a box);
    // the load-and-stop answers true whatever; a part without a movie has no frames and
    // counts as ended; a state beyond 3 has no sprite; the movie has 3 frames and frame 1
    // to run; after one frame 2 is next, it plays, and so does its sound; frame 4 is
    // refused, frame 2 taken and run, where Stop ends it with frame 3 next; stopping
    // stops the sound; a rewind brings frame 1 back and the run to the end frame 3.
    EXPECT_THAT(run.boxes,
                ElementsAre("動画\t1", "動画\t1", "動画\t1", "動画\t0", "動画\t0", "動画\t1", "動画\t-1", "動画\t1",
                            "動画\t0", "動画\t3", "動画\t1", "動画\t2", "動画\t0", "動画\t1", "動画\t0", "動画\t1",
                            "動画\t1", "動画\t3", "動画\t1", "動画\t0", "動画\t1", "動画\t1", "動画\t1", "動画\t1",
                            "動画\t3"));

    const std::vector<uint8_t>& bmp = run.frame;
    ASSERT_GT(bmp.size(), size_t(54 + kScreenWidth * kScreenHeight * 3 - 1));
    const std::vector<ModelRect> model = StoppedMovieModel();
    int mismatches = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            std::array<uint8_t, 3> expected{0, 0, 0};
            bool compared = true;
            for (const ModelRect& rect : model) {
                const bool inside = x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
                const bool onEdge = x >= rect.x - 1 && y >= rect.y - 1 && x <= rect.x + rect.width &&
                                    y <= rect.y + rect.height && !(x > rect.x && y > rect.y &&
                                                                    x < rect.x + rect.width - 1 && y < rect.y + rect.height - 1);
                if (rect.transformed && onEdge) compared = false;
                if (inside) expected = rect.bgr;
            }
            if (compared && PixelAt(bmp, x, y) != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(PixelAt(bmp, x, y)[0]) << ","
                              << int(PixelAt(bmp, x, y)[1]) << "," << int(PixelAt(bmp, x, y)[2]) << " not "
                              << int(expected[0]) << "," << int(expected[1]) << "," << int(expected[2]);
        }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
