// The Flash sprite on the fake sprite engine and sound library, with movies packed into the
// game's Flash archive and read through the real archive, decoder, compression and surface
// libraries: loading, the timeline by time and by request, actions, placements, sounds and
// bad members.
#include "ArchiveWriter.h"
#include "EngineModules.h"
#include "FakeHost.h"
#include "FlashTestSupport.h"
#include "GuiEngineHarness.h"
#include "MessageBoxLog.h"
#include "SavedCells.h"
#include "TemporaryFolder.h"
#include "VMArgumentFakes.h"

#include "FileContents.h"
#include "FilePath.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Builds small movies in memory, packs them into an archive in a temporary game folder and plays
// them in a part's Flash sprite. Play packs a movie and loads it, Frame steps the engine by some
// milliseconds, and the test then reads the next frame, the displayed depths and the fake engine's
// records. Frame k of a counting movie adds depth k, so the depths tell which frames have run
// since the last rewind. The surface and decompression libraries are bound before any load and
// must outlast the parts that use them.
constexpr uint16_t kRedBitmap = 1, kSquare = 10;

// A movie whose frame k places the 10 x 5 red square at depth k, `frames` frames long.
SwfBuilder CountingMovie(int frames) {
    SwfBuilder movie;
    movie.Tag(20, DefineBitsLosslessBody(kRedBitmap, 10, 5, SolidPixels(10, 5, 255, 255, 0, 0)))
        .Tag(CSWFTag::kDefineShape, DefineShapeBody(kSquare, kRedBitmap));
    // With 0 frames the loop adds nothing, and the caller gets the bitmap and shape definitions
    // alone to put its own tags after.
    for (int frame = 1; frame <= frames; ++frame)
        movie.Tag(CSWFTag::kPlaceObject2, PlacementBody(uint16_t(frame), kSquare, SwfMatrixTerms{}))
            .Tag(CSWFTag::kShowFrame);
    return movie;
}

// A counting movie of `frames` frames whose frame `actionFrame` holds a DoAction of these actions.
SwfBuilder MovieWithActions(const SwfActionList& actions, int frames = 4, int actionFrame = 1) {
    SwfBuilder movie = CountingMovie(0);
    for (int frame = 1; frame <= frames; ++frame) {
        movie.Tag(CSWFTag::kPlaceObject2, PlacementBody(uint16_t(frame), kSquare, SwfMatrixTerms{}));
        // Stands between the frame's placement and its ShowFrame. If the action fails, the
        // ShowFrame is not reached in that step and the next frame number stays at actionFrame.
        if (frame == actionFrame) movie.Tag(CSWFTag::kDoAction, actions.Body());
        movie.Tag(CSWFTag::kShowFrame);
    }
    return movie;
}

std::vector<uint16_t> Depths(const CFlashSprite& sprite) {
    std::vector<uint16_t> depths;
    for (const auto& [depth, number] : sprite.DisplayedSprites())
        depths.push_back(depth);
    return depths;
}

class FlashSpriteTest : public GuiEngineTest {
  protected:
    FlashSpriteTest() {
        // The separator at the end is needed because the archive's name is appended directly to
        // the folder.
        host.gameFolder = platform::ToSystemPath(game.Path()) + "\\";
        EngineBindings& bindings = engine.Bindings();
        // Checked with EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(bindings.surfaceFactory.Bind("Glimmerine.dll", IID_ISurfaceFactory));
        EXPECT_TRUE(bindings.decompressor.Bind("Sablewick.dll", IID_IDecompressor));
    }
    // The engine belongs to the base class and so outlives the members of this one, modules among
    // them. Without this body the parts would let go of their surfaces after the libraries had
    // been unloaded.
    ~FlashSpriteTest() override {
        // The parts and the archive go while their libraries are still loaded.
        engine.StartWithBindings();
        ReleaseFlashArchive(engine.Bindings().flash);
    }

    // The members packed into the game's Flash archive, bound and opened as Init does.
    void Pack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members, bool rebuilt = true,
              const std::string& archiveName = "codeMZF.vrc") {
        std::vector<vrcpack::Member> packed;
        for (const auto& [name, bytes] : members)
            packed.push_back({0, name, bytes});
        std::vector<uint8_t> archive;
        std::string error;
        // A failed ASSERT leaves Pack alone and not the test that called it, so the caller's later
        // checks still run.
        ASSERT_TRUE(vrcpack::BuildArchive(packed, {.rebuilt = rebuilt}, archive, error)) << error;
        // Writes the whole archive anew, so members from an earlier Pack under the same archive
        // name can no longer be loaded.
        WriteFileBytes(game.Path(archiveName), std::string(archive.begin(), archive.end()));
        ASSERT_TRUE(BindFlashArchive(engine.Bindings().flash));
    }
    CFlashSprite& Flash(int32_t part = 1) { return *Part(part).GetFlashSprite(1); }
    // Loads the movie as the one member "movie.swf".
    CFlashSprite& Play(const SwfBuilder& movie, int32_t part = 1) {
        Pack({{"movie.swf", movie.Build()}});
        EXPECT_TRUE(Flash(part).Load("movie.swf"));
        return Flash(part);
    }
    const FakeSprite& At(const CFlashSprite& sprite, uint16_t depth) {
        // Goes from the depth to the number of its engine sprite and on to the fake's record, so a
        // test sees what the engine was told and not what the Flash sprite keeps for itself.
        return sprites.Sprite(sprite.DisplayedSprites().at(depth));
    }

    MessageBoxLog boxes;
    FakeHost host;
    // Takes host, so it has to be declared after host and is destroyed before it.
    EngineModules modules{host, {}, {"Sablewick", "Tressing"}};
    TemporaryFolder game{"flash-game"};
};

TEST_F(FlashSpriteTest, LoadCountsFramesAndTheSameNameNeitherReloadsNorRestarts) {
    CFlashSprite& flash = Play(CountingMovie(10));
    EXPECT_EQ(flash.GetEndFrame(), 10);
    // Frame numbers start at 1, and this is the frame that will run next, not the one on display.
    EXPECT_EQ(flash.NextFrame(), 1);
    EXPECT_FALSE(flash.IsFinished());
    Frame();
    EXPECT_EQ(flash.NextFrame(), 2) << "the first Update runs frame 1 at once";
    EXPECT_THAT(Depths(flash), ElementsAre(1));
    EXPECT_TRUE(flash.Load("movie.swf"));
    // Accepting the same name again leaves the movie where it was; a restart would give 1 here.
    EXPECT_EQ(flash.NextFrame(), 2);
    EXPECT_TRUE(flash.Rewind());
    Frame();
    EXPECT_EQ(flash.NextFrame(), 2);
    EXPECT_THAT(Depths(flash), ElementsAre(1)) << "the rewind emptied the display";
    // The valid range is 1 to 10, so the values just outside each end and a negative one are
    // refused.
    for (int32_t frame : {0, 11, -1})
        EXPECT_FALSE(flash.GoFrame(frame)) << frame;
    // A movie without a ShowFrame has no frames, whatever the one before it had.
    SwfBuilder still = CountingMovie(0);
    still.Tag(CSWFTag::kPlaceObject2, PlacementBody(1, kSquare, SwfMatrixTerms{}));
    Pack({{"still.swf", still.Build()}});
    ASSERT_TRUE(flash.Load("still.swf"));
    // 0 means a loaded movie without frames, unlike the -1 that a sprite without a movie answers.
    EXPECT_EQ(flash.GetEndFrame(), 0);
    EXPECT_FALSE(flash.GoFrame(5));
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(FlashSpriteTest, TimeRunsFramesAtTheMoviesRateAndPauseHoldsIt) {
    SwfBuilder movie = CountingMovie(30);
    // The rate is held in 8.8 fixed point, so 24 * 256 is 24 frames a second.
    movie.FrameRate = 24 * 256;
    CFlashSprite& flash = Play(movie);
    Frame(500); // runs frame 1 only: the first step's time is not counted
    EXPECT_EQ(flash.NextFrame(), 2);
    // A frame lasts 1000 / 24 = 41.67 ms: after 41 ms none is due, and the one more millisecond
    // below completes it.
    Frame(41);
    EXPECT_EQ(flash.NextFrame(), 2) << "41 ms is just short of a frame at 24 a second";
    Frame(1);
    EXPECT_EQ(flash.NextFrame(), 3);
    Frame(500);
    // 500 ms at 24 frames a second is 12 frames, which takes the next frame from 3 to 15.
    EXPECT_EQ(flash.NextFrame(), 15) << "a long step runs every frame it covers";
    flash.Paused = true;
    Frame(1000);
    EXPECT_EQ(flash.NextFrame(), 15);
    flash.Paused = false;
    // A pause of minutes at the highest rate does not overflow the clock: it plays out.
    movie.FrameRate = 0xFFFF;
    // Packed under a new name, since loading the name already held would be accepted without
    // reading the changed movie.
    Pack({{"fast.swf", movie.Build()}});
    ASSERT_TRUE(flash.Load("fast.swf"));
    // Runs the first frame, whose step time is not counted, so that the long step below is counted
    // in full.
    Frame();
    // 600000 ms times the rate of 65535 is about 39 thousand million, far more than 32 bits hold,
    // so a clock that multiplied the two in 32 bits would wrap.
    Frame(600000);
    EXPECT_TRUE(flash.IsFinished());
    EXPECT_THAT(Depths(flash), IsEmpty()) << "the end of the tags empties the display";
}

TEST_F(FlashSpriteTest, RequestedFramesRunForwardOrRewindFirst) {
    CFlashSprite& flash = Play(CountingMovie(10));
    flash.Paused = true;
    Frame(); // frame 1 waits for the pause to end...
    // GoFrame checks and notes the request; the frames themselves run in the next Update.
    EXPECT_TRUE(flash.GoFrame(3));
    Frame(); // ...but a requested frame is served
    EXPECT_EQ(flash.NextFrame(), 4);
    EXPECT_TRUE(flash.GoFrame(6));
    Frame();
    EXPECT_EQ(flash.NextFrame(), 7);
    // Going forward adds to the display: frames 4 to 6 ran on top of what frames 1 to 3 had
    // placed.
    EXPECT_THAT(Depths(flash), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(flash.GoFrame(6)) << "the frame last run: nothing to do";
    EXPECT_TRUE(flash.GoFrame(2));
    Frame();
    EXPECT_EQ(flash.NextFrame(), 3);
    // Frame 2 lay behind the current one, so the display was emptied and frames 1 and 2 ran again;
    // depths 3 to 6 would remain without the rewind.
    EXPECT_THAT(Depths(flash), ElementsAre(1, 2));
    // Runs the movie out within the call, with no Update in between and although the sprite is
    // still paused.
    EXPECT_TRUE(flash.StepToEnd());
    EXPECT_TRUE(flash.IsFinished());
}

TEST_F(FlashSpriteTest, StopKeepsTheDisplayWhileTheEndOfTheMovieEmptiesIt) {
    CFlashSprite& flash = Play(MovieWithActions(SwfActionList().Stop()));
    Frame();
    EXPECT_TRUE(flash.IsFinished());
    EXPECT_EQ(flash.NextFrame(), 2) << "the frame still ran to its end";
    EXPECT_THAT(Depths(flash), ElementsAre(1));
    // Answers true on a movie that has stopped but runs none of the three frames left, so depth 1
    // remains the only one.
    EXPECT_TRUE(flash.StepToEnd());
    EXPECT_THAT(Depths(flash), ElementsAre(1));

    // This movie has no Stop and runs off its last tag, which finishes it as well but clears the
    // display.
    CFlashSprite& other = Play(CountingMovie(2), 2);
    Frame();
    Frame(1000);
    EXPECT_TRUE(other.IsFinished());
    EXPECT_THAT(Depths(other), IsEmpty());
}

TEST_F(FlashSpriteTest, ActionsCallAndJumpThroughTheConstantPool) {
    // A call's arguments are pushed first, then their count, then the function's name: 3, 1,
    // gotoAndPlay passes the single argument 3. The stack {3, 1} of the literal name case shows a
    // call that failed before it took the count or the argument.
    struct Case {
        const char* what;
        SwfActionList actions;
        bool fails;
        int32_t nextFrame; // after the first step, failed or not
        std::vector<int32_t> stack;
        int frames = 4, actionFrame = 1;
    } cases[] = {
        {"another function leaves its result",
         SwfActionList().ConstantPool({"trace"}).PushInteger(0).PushConstant(0).CallFunction(), false, 2, {0}},
        {"gotoAndPlay runs its frame and the one after",
         SwfActionList().ConstantPool({"gotoAndPlay"}).PushInteger(3).PushInteger(1).PushConstant(0).CallFunction().Pop(),
         false, 5, {}},
        {"GotoFrame takes a frame number", SwfActionList().GotoFrame(3), false, 5, {}},
        {"a literal name is not a name",
         SwfActionList().PushInteger(3).PushInteger(1).PushString("gotoAndPlay").CallFunction(), true, 1, {3, 1}},
        {"an argument that is not a number", 
         SwfActionList().ConstantPool({"gotoAndPlay"}).PushConstant(0).PushInteger(1).PushConstant(0).CallFunction(),
         true, 1, {}},
        {"a jump beyond the frames", SwfActionList().GotoFrame(9), true, 1, {}},
        {"a pop of nothing", SwfActionList().Pop(), true, 1, {}},
        {"a frame that jumps to itself", SwfActionList().GotoFrame(1), true, 1, {}},
        // Each jump runs frame 1 and then frame 2 again, which jumps again: cut, not endless.
        {"the last of two frames jumps to the first", SwfActionList().GotoFrame(0), true, 2, {}, 2, 2},
    };
    for (Case& c : cases) {
        // Each case has its own log, so the box of one failing case is not counted in the next.
        MessageBoxLog log;
        CFlashSprite& flash = Play(MovieWithActions(c.actions, c.frames, c.actionFrame));
        Frame();
        std::vector<int32_t> stack;
        // Integers alone are gathered; a value of another type left on the stack is not part of
        // the comparison.
        for (const SwfValue& value : flash.Actions().Stack())
            if (value.Type == SwfValue::kInteger) stack.push_back(value.Integer);
        EXPECT_EQ(flash.NextFrame(), c.nextFrame) << c.what;
        EXPECT_EQ(stack, c.stack) << c.what;
        // A failed frame ends its step after the action; the next step goes on from there.
        Frame(1000);
        // A failure ends the step it happens in. In the last case that is the step just before, so
        // one more is needed to reach the end of the movie.
        Frame(1000);
        EXPECT_TRUE(flash.IsFinished()) << c.what;
        const std::vector<std::string> failure = {"Lorrow.dll\tDoActionの実行に失敗しました"};
        // A failing case must show exactly one box: when the movie goes on, the failed action is
        // not run again.
        EXPECT_EQ(log.Lines(), c.fails ? failure : std::vector<std::string>{}) << c.what;
        // Asking for a CG sprite replaces the Flash sprite in this slot. Without it the next Load
        // would find movie.swf already loaded and go on playing this case's movie.
        Part(1).GetCGSprite(1); // a fresh sprite for the next case
    }
}

TEST_F(FlashSpriteTest, PlacementsPositionColourAndBlendTheirEngineSprites) {
    SwfBuilder movie = CountingMovie(0);
    // Movie coordinates are in twentieths of a pixel, so 40 is 2 pixels.
    movie.XMin = 40; // the movie's rectangle starts at (2, 0)
    // The scale terms are 16.16 fixed point, so 2 << 16 is 2.0 and 3 << 16 is 3.0; the offset of
    // 200 is 10 pixels.
    const SwfMatrixTerms twice{std::pair{2 << 16, 3 << 16}, {}, 200, 0};
    movie.Tag(CSWFTag::kPlaceObject2, PlacementBody(3, kSquare, SwfMatrixTerms{{}, {}, 200, -30}))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(5, kSquare, twice, SwfColorTerms{{{128, 256, 512, 300}}, {{1, 2, 3, 4}}}))
        .Tag(70, BlendModeBody(5, 3))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(9, kSquare, {}, SwfColorTerms{{{0, 0, 0, 128}}, {{9, 9, 9, 9}}}))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(9, {}, {}, SwfColorTerms{}))
        .Tag(CSWFTag::kShowFrame);
    CFlashSprite& flash = Play(movie);
    Part(1).X = 100;
    Part(1).Y = 50;
    Part(1).Z = 10;
    Frame();
    const FakeSprite& plain = At(flash, 3);
    EXPECT_EQ(plain.transformMode, 0);
    // The part's X, the left edge of the movie's rectangle and the placement's 200 / 20 are added
    // up.
    EXPECT_EQ(plain.x, 100 + 2 + 10);
    // -30 / 20 is -1.5, which is cut toward zero to -1.
    EXPECT_EQ(plain.y, 50 + 0 - 1);
    EXPECT_EQ(plain.width, 10) << "the bitmap's surface is attached";

    const FakeSprite& scaled = At(flash, 5);
    EXPECT_EQ(scaled.transformMode, 1);
    // The shape's bounds (0..10, 0..5) scaled by 2 and 3 and moved by 10, then by the part
    // and the movie's rectangle; u, v cover the surface.
    const float left = 102.0f + 10.0f, top = 50.0f;
    // Each row is one vertex: x, y, two terms that are the same for all four, then u and v in
    // surface pixels. The corners come in the order top left, top right, bottom left, bottom
    // right.
    EXPECT_THAT(scaled.quad, ElementsAre(left, top, 0.5f, 1.0f, 0.0f, 0.0f,                   //
                                         left + 20.0f, top, 0.5f, 1.0f, 10.0f, 0.0f,          //
                                         left, top + 15.0f, 0.5f, 1.0f, 0.0f, 5.0f,           //
                                         left + 20.0f, top + 15.0f, 0.5f, 1.0f, 10.0f, 5.0f));
    // The factors are in 256ths and are scaled to 255 steps: 128 * 255 / 256 is 127 and 256 gives
    // 255. 512 gives 510, so colours may pass 255, while alpha is held there.
    EXPECT_THAT(scaled.mult, ElementsAre(127, 255, 510));
    EXPECT_EQ(scaled.alpha, 255) << "alpha above 1.0 is held at 255";
    EXPECT_THAT(scaled.add, ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(scaled.method, 2) << "multiply";

    // The second placement at depth 9 names no shape and only brings neutral colour terms, so
    // nothing of the first one's zero factors and added nines may remain.
    const FakeSprite& reset = At(flash, 9);
    EXPECT_THAT(reset.mult, ElementsAre(255, 255, 255));
    EXPECT_THAT(reset.add, ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(reset.alpha, 255);
    // The lowest depth shown, 3, takes the part's Z of 10 and the others keep their distance from
    // it: depth 5 gets 10 + 2 and depth 9 gets 10 + 6.
    EXPECT_EQ(plain.z, 10);
    EXPECT_EQ(scaled.z, 12);
    EXPECT_EQ(reset.z, 16);
    EXPECT_TRUE(plain.show && scaled.show && reset.show);
    Part(1).Z = -5;
    Frame();
    // Values below 1 are raised to 1: depth 3 would get -5. Depth 9 comes to -5 + 6 = 1 by itself.
    EXPECT_EQ(At(flash, 3).z, 1);
    EXPECT_EQ(At(flash, 9).z, 1);
}

TEST_F(FlashSpriteTest, ASpritePlacesItsShapesAtItsOwnDepthAndMayNotPlaceItself) {
    constexpr uint16_t kNested = 20, kSelf = 21;
    SwfBuilder movie = CountingMovie(0);
    movie.Tag(39, DefineSpriteBody(kNested, {PlacementBody(1, kSquare, SwfMatrixTerms{{}, {}, 400, 200})}))
        .Tag(39, DefineSpriteBody(kSelf, {PlacementBody(1, kSelf)}))
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(4, kNested))
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kPlaceObject2, PlacementBody(6, kSelf))
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kDoAction, SwfActionList().Stop().Body())
        .Tag(CSWFTag::kShowFrame);
    CFlashSprite& flash = Play(movie);
    Frame();
    // The shape appears at depth 4, where the movie places the sprite, and not at depth 1, which
    // it has inside that sprite.
    EXPECT_THAT(Depths(flash), ElementsAre(4));
    // The offset inside the nested sprite, 400 by 200 twentieths, still applies and gives 20 by 10
    // pixels.
    EXPECT_EQ(At(flash, 4).x, 20);
    EXPECT_EQ(At(flash, 4).y, 10);
    Frame(1000);
    EXPECT_EQ(flash.NextFrame(), 2) << "the self-placing sprite fails its frame";
    Frame(1000);
    // The step after a failed frame carries on behind the tag that failed and so reaches the Stop
    // of the following frame.
    EXPECT_TRUE(flash.IsFinished());
}

TEST_F(FlashSpriteTest, SoundsArePreparedFromTheMoviePlayedStoppedAndGivenBack) {
    SwfBuilder movie = CountingMovie(0);
    movie.Tag(CSWFTag::kDefineSound, DefineSoundBody(7, 3, 2, 1, 0, std::vector<uint8_t>(200, 0x40)))
        .Tag(CSWFTag::kStartSound, StartSoundBody(7))
        .Tag(CSWFTag::kShowFrame)
        .Tag(CSWFTag::kStartSound, StartSoundBody(8)) // never defined: the frame stops here
        .Tag(CSWFTag::kShowFrame);
    CFlashSprite& flash = Play(movie);
    Frame();
    EXPECT_THAT(sounds.calls, ElementsAre("PrepareFromMemory 1000", "Play 1000"));
    sounds.calls.clear();
    Frame(1000);
    // Starting the undefined sound 8 fails the second frame before its ShowFrame, so the count
    // stays at 2.
    EXPECT_EQ(flash.NextFrame(), 2);
    flash.StopSounds();
    EXPECT_THAT(sounds.calls, ElementsAre("Stop 1000"));
    sounds.calls.clear();
    // A clear stops the sounds and gives their numbers back; stopped, they are unprepared at once.
    flash.Clear();
    // The fake logs a Stop for a silent sound too, which is why two appear: one from stopping the
    // movie's sounds and one from giving the number back.
    EXPECT_THAT(sounds.calls, ElementsAre("Stop 1000", "Stop 1000", "Unprepare 1000"));
    // States are asked for by slot index, and index 0 is the slot with sound number 1000.
    EXPECT_EQ(engine.Bindings().sounds.State(0), SoundSlotState::Free);
}

TEST_F(FlashSpriteTest, BadMembersFailTheLoadAndLeaveAnEmptySprite) {
    SwfBuilder good = CountingMovie(2);
    std::vector<uint8_t> truncated = good.Build();
    truncated.resize(30); // inside the bitmap's tag
    SwfBuilder huge;
    huge.FileLength = 0xFFFFFFF0u; // a compressed body that would expand past every limit
    SwfBuilder wideBitmap;
    // Claims 65535 x 65535 pixels but carries data for 16. At four bytes a pixel that is about 17
    // thousand million bytes, more than a 32-bit size can hold.
    wideBitmap.Tag(36, DefineBitsLosslessBody(1, 0xFFFF, 0xFFFF, SolidPixels(4, 4, 255, 1, 2, 3)));
    SwfBuilder twice = CountingMovie(0);
    // CountingMovie(0) already defines shape 10, so this second definition is the duplicate, and
    // it is the one bad member that reports itself with a box.
    twice.Tag(CSWFTag::kDefineShape, DefineShapeBody(kSquare, kRedBitmap));
    Pack({{"good.swf", good.Build()},
          {"garbage.swf", {'Z', 'Z', 'Z', 1, 2, 3, 4, 5, 6, 7, 8, 9}},
          {"truncated.swf", truncated},
          {"huge.swf", huge.BuildCompressed()},
          {"wide.swf", wideBitmap.Build()},
          {"twice.swf", twice.Build()}});
    CFlashSprite& flash = Flash();
    struct Case {
        const char* name;
        std::vector<std::string> boxes;
    } cases[] = {
        {"missing.swf", {}},
        {"garbage.swf", {}},
        {"truncated.swf", {}},
        {"huge.swf", {}},
        {"wide.swf", {}},
        {"twice.swf", {"Lorrow.dll\tシェイプID = 10 は既に登録されています"}},
    };
    for (const Case& c : cases) {
        MessageBoxLog log;
        // Every case starts with a good movie and one frame shown, so the later check for an empty
        // sprite table has something to find.
        ASSERT_TRUE(flash.Load("good.swf"));
        Frame();
        EXPECT_FALSE(flash.Load(c.name)) << c.name;
        EXPECT_TRUE(flash.IsFinished()) << c.name;
        // The name must go along with the movie. Were good.swf still stored, the next case's Load
        // of it would be accepted without reading anything.
        EXPECT_EQ(flash.MemberName(), "") << c.name;
        EXPECT_FALSE(flash.Rewind()) << c.name;
        // -1 stands for no movie at all.
        EXPECT_EQ(flash.GetEndFrame(), -1) << c.name;
        EXPECT_THAT(sprites.sprites, IsEmpty()) << c.name << ": the old movie's sprites are gone";
        // Updating the emptied sprite must not bring up a further box, so the log is read after
        // it.
        Frame();
        EXPECT_THAT(log.Lines(), testing::ElementsAreArray(c.boxes)) << c.name;
    }
    EXPECT_TRUE(flash.Load("good.swf")) << "a later load works";
}

TEST_F(FlashSpriteTest, InDebugModeANonEmptyLooseFileWinsOverTheArchive) {
    // Loose files are named as the game names its members; here by their full paths.
    const std::string loose = platform::ToSystemPath(game.Path("loose.swf"));
    const std::string empty = platform::ToSystemPath(game.Path("empty.swf"));
    // The loose file has 3 frames and the archive's member of the same name has 5, so the end
    // frame tells which of them was read.
    WriteFileBytes(game.Path("loose.swf"), [] {
        const std::vector<uint8_t> bytes = CountingMovie(3).Build();
        return std::string(bytes.begin(), bytes.end());
    }());
    WriteFileBytes(game.Path("empty.swf"), "");
    host.codeName = "game"; // no extension: the whole name leads the archive's
    host.debugMode = true;
    Pack({{loose, CountingMovie(5).Build()}, {empty, CountingMovie(5).Build()}}, false, "gameMZF.vrc");
    EXPECT_THAT(boxes.Lines(), IsEmpty()) << "an archive not rebuilt is accepted quietly in debug mode";
    ASSERT_TRUE(Flash(1).Load(loose));
    EXPECT_EQ(Flash(1).GetEndFrame(), 3);
    ASSERT_TRUE(Flash(2).Load(empty));
    // The loose file exists but holds no bytes, so the member in the archive is taken instead.
    EXPECT_EQ(Flash(2).GetEndFrame(), 5);

    host.debugMode = false;
    // Uses a fresh part, because part 1 already holds this name and would accept it without
    // reading.
    ASSERT_TRUE(Flash(3).Load(loose));
    EXPECT_EQ(Flash(3).GetEndFrame(), 5) << "outside debug mode only the archive is read";
    // The archive is opened all the same; outside debug mode the missing rebuild brings up a box
    // but does not fail the binding.
    ASSERT_TRUE(BindFlashArchive(engine.Bindings().flash));
    EXPECT_THAT(boxes.Lines(), ElementsAre("Lorrow.dll\tアーカイブファイルがリビルドされていません。\\nリビルドで書き出し"
                                           "たデータを使ってください。\\n" +
                                           host.gameFolder + "gameMZF.vrc"));
}

TEST_F(FlashSpriteTest, TheSavedStateKeepsTheMemberWhichALoadRunsToItsEnd) {
    CFlashSprite& flash = Play(MovieWithActions(SwfActionList().Stop(), 4, 2));
    Frame(); // frame 1 of the movie, which stops at frame 2
    flash.Paused = true;
    Part(2).GetFlashSprite(2); // an empty one
    CellWriter record;
    flash.SaveState(record);
    // The record is the member's name, one cell per byte, closed by a 0; neither the frame nor the
    // pause is written.
    EXPECT_THAT(record.Cells(), ElementsAre('m', 'o', 'v', 'i', 'e', '.', 's', 'w', 'f', 0));
    FakeVMIntArray saved;
    ASSERT_TRUE(engine.Save(&saved));

    ASSERT_TRUE(engine.Load(&saved));
    CFlashSprite& restored = Flash(1);
    // A load puts a new sprite into the slot, so the reference taken before it no longer stands
    // for the part's sprite.
    EXPECT_NE(&restored, &flash);
    EXPECT_EQ(restored.MemberName(), "movie.swf");
    EXPECT_EQ(restored.NextFrame(), 3) << "run to the frame that stops it, not left where it was";
    EXPECT_THAT(Depths(restored), ElementsAre(1, 2));
    EXPECT_FALSE(restored.Paused) << "the pause is the receiving sprite's own";
    // An empty Flash sprite is restored as one: the slot keeps its type, and the empty name does
    // not fail the load.
    ASSERT_EQ(Part(2).SlotType(2), SpriteType::Flash);
    EXPECT_EQ(Part(2).GetFlashSprite(2)->MemberName(), "");

    // A member that can no longer be read fails the load, which leaves the engine as it was.
    Pack({{"other.swf", CountingMovie(1).Build()}});
    EXPECT_FALSE(engine.Load(&saved));
    // The same object is still in the slot, so the failed load has replaced nothing.
    EXPECT_EQ(&Flash(1), &restored);
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

} // namespace
