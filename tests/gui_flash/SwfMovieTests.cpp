// The movie reader: header forms, the tag loop and its warnings, each record kind, and
// files that are short, lie about their sizes or hold what the reader does not take.
#include "FlashTestSupport.h"
#include "MemoryLimit.h"
#include "SwfNames.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built movies to SwfMovie::Load and checks the header fields, the records in Tags and
// the text in Warnings. The tests fall into three outcomes: a tag is kept as a record, it is
// passed over while loading goes on, or it fails the load. After a failure the records read before
// the bad tag remain, and the next load starts afresh. The movie asks the services for the
// decompressor, which tests can withhold through a flag.
class SwfMovieTest : public ::testing::Test {
  protected:
    bool Load(const std::vector<uint8_t>& bytes) { return movie.Load(bytes.data(), bytes.size()); }

    FlashTestServices services;
    SwfMovie movie{services};
};

TEST_F(SwfMovieTest, ReadsTheHeaderPlainAndCompressed) {
    SwfBuilder builder;
    builder.XMin = -39; // -1.95 pixels: truncated toward zero
    // Twips are divided by 20 and truncated: 12819 gives 640 and 9619 gives 480. Rounding down
    // instead would turn -39 into -2.
    builder.XMax = 12819;
    builder.YMin = 20;
    builder.YMax = 9619;
    // Kept as the raw 16-bit field, not turned into frames per second.
    builder.FrameRate = 0x1880;
    builder.FrameCount = 7;
    builder.Tag(CSWFTag::kShowFrame).Tag(CSWFTag::kEnd);

    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        ASSERT_TRUE(Load(compressed ? builder.BuildCompressed() : builder.Build()));
        EXPECT_EQ(movie.XMin, -1);
        EXPECT_EQ(movie.XMax, 640);
        EXPECT_EQ(movie.YMin, 1);
        EXPECT_EQ(movie.YMax, 480);
        EXPECT_EQ(movie.FrameRate, 0x1880);
        EXPECT_EQ(movie.FrameCount, 7);
        // The expanded buffer's last 8 bytes stay zero: four more End tags.
        const size_t expected = compressed ? 6 : 2;
        // Fatal, as the checks below index the list. An End tag takes two zero bytes, so 8 spare
        // bytes add four to the two written.
        ASSERT_EQ(movie.Tags.size(), expected);
        EXPECT_EQ(movie.Tags[0]->Code, CSWFTag::kShowFrame);
        // An End tag is kept like other records and does not stop the loop, which runs to the end
        // of the data.
        for (size_t i = 1; i < expected; ++i)
            EXPECT_EQ(movie.Tags[i]->Code, CSWFTag::kEnd);
    }
}

TEST_F(SwfMovieTest, SignatureAndFileLength) {
    SwfBuilder builder;
    builder.Tag(CSWFTag::kShowFrame);
    // Any first letter but "C" is a plain file, whatever its other letters.
    builder.Signature = 'Z';
    std::vector<uint8_t> bytes = builder.Build();
    // The builder sets only the first letter, so the second is changed in the finished bytes.
    bytes[1] = 'Q';
    EXPECT_TRUE(Load(bytes));
    EXPECT_EQ(movie.Tags.size(), 1u);

    builder.FileLength = 0;
    EXPECT_FALSE(Load(builder.Build()));
    EXPECT_FALSE(Load(builder.BuildCompressed()));
    // Also shows that the record from the successful load above is gone.
    EXPECT_TRUE(movie.Tags.empty());

    const std::vector<uint8_t> empty = SwfBuilder().Build();
    // These sizes end inside the signature, the length field and the rest of the header; none may
    // load.
    for (size_t size : {0, 1, 2, 3, 7, 8, 10}) {
        const std::vector<uint8_t> shortFile(empty.begin(), empty.begin() + size);
        EXPECT_FALSE(movie.Load(shortFile.data(), size)) << size;
    }
    EXPECT_FALSE(movie.Load(nullptr, 100));
}

TEST_F(SwfMovieTest, CompressedBodiesThatDoNotExpandFail) {
    SwfBuilder builder;
    builder.Tag(CSWFTag::kShowFrame);
    std::vector<uint8_t> corrupt = builder.BuildCompressed();
    // All the data still expands, and only the final check of the stream can notice the change.
    corrupt[corrupt.size() - 1] ^= 0xFF; // the stream's checksum
    EXPECT_FALSE(Load(corrupt));

    // A stated length too small for the stream.
    builder.FileLength = 12;
    EXPECT_FALSE(Load(builder.BuildCompressed()));

    // Restores the true length, so that the missing decompressor is the only reason left to fail.
    builder.FileLength.reset();
    services.withDecompressor = false;
    EXPECT_FALSE(Load(builder.BuildCompressed()));
    // Plain files, here without bitmaps, need no decompressor.
    EXPECT_TRUE(Load(builder.Build()));
}

TEST_F(SwfMovieTest, HugeStatedLengthsAllocateNothing) {
    SwfBuilder member;
    member.Tag(CSWFTag::kShowFrame);
    // The stated length is just under 4 GiB while the file has a few bytes; a buffer must not be
    // made on its word alone.
    member.FileLength = 0xFFFFFFFF;
    // 65535 x 65535 pixels of 4 bytes are about 16 GiB, more than 32 bits can count, against 4
    // bytes of real pixels.
    std::vector<uint8_t> bitmap =
        SwfBuilder().Tag(36, DefineBitsLosslessBody(1, 65535, 65535, {1, 2, 3, 4})).Build();

    // Set up after the bitmap movie was built. The peak is checked as well as the results, since a
    // refusal that follows a big allocation would also return false.
    MemoryLimit limit(uint64_t(64) << 20);
    EXPECT_FALSE(Load(member.BuildCompressed()));
    EXPECT_FALSE(Load(bitmap));
    EXPECT_LT(limit.PeakGrowth(), uint64_t(16) << 20);
}

TEST_F(SwfMovieTest, UnknownAndSkippedTags) {
    SwfBuilder builder;
    builder.Tag(9, {1, 2, 3}).Tag(18, {1, 2, 3, 4}).Tag(45).Tag(69, {0, 0, 0, 0});
    builder.Tag(19, {9, 9}).Tag(99).Tag(CSWFTag::kShowFrame);
    ASSERT_TRUE(Load(builder.Build()));
    ASSERT_EQ(movie.Tags.size(), 1u);
    EXPECT_EQ(movie.Tags[0]->Code, CSWFTag::kShowFrame);
    // Tags 9, 18, 45 and 69 are skipped in silence; only 19 and 99 are announced, in file order,
    // each on a line of its own.
    EXPECT_EQ(WarningsText(movie), "未対応タグ【 SoundStreamBlock 】\n未対応タグ【 Tag(99) 】\n");

    // A new load starts from an empty movie.
    ASSERT_TRUE(Load(SwfBuilder().Tag(CSWFTag::kEnd).Build()));
    EXPECT_EQ(movie.Warnings, "");
    EXPECT_EQ(movie.Tags.size(), 1u);
}

TEST(SwfNames, TablesAndFallbacks) {
    EXPECT_EQ(SwfTagName(14), "SWFTag_DefineSound");
    EXPECT_EQ(SwfTagName(86), "DefineSceneAndFrameLabelData");
    // 1023 is the highest code that the 10 bits of a tag header can hold. Unknown tags are shown
    // in decimal, unknown actions as two lower-case hex digits.
    EXPECT_EQ(SwfTagName(1023), "Tag(1023)");
    EXPECT_EQ(SwfActionName(0x52), "ActionCallMethod");
    EXPECT_EQ(SwfActionName(0x0A), "ActionCode(0x0a)");
    EXPECT_EQ(SwfActionName(0x9B), "ActionCode(0x9b)");
}

TEST_F(SwfMovieTest, TagLengthDecidesWhereTheNextTagStarts) {
    SwfBuilder builder;
    // A long header for a short body, and a RemoveObject2 with bytes after its field.
    builder.Tag(CSWFTag::kStartSound, SwfBits().U16(5).U16(0).Data(), true);
    // The record reads two of the five bytes. If the loop went on from there instead of from the
    // stated length, the 0xEE bytes would be taken for a tag header.
    builder.Tag(CSWFTag::kRemoveObject2, {3, 0, 0xEE, 0xEE, 0xEE});
    // A tag whose length reaches past the end of the data ends the movie there.
    builder.Tag(CSWFTag::kShowFrame).Tag(99, {}, true, 1000);
    // The last tag claims 1000 bytes that are not there, yet the load succeeds: an unsupported tag
    // cut off by the end is no error.
    ASSERT_TRUE(Load(builder.Build()));
    ASSERT_EQ(movie.Tags.size(), 3u);
    EXPECT_EQ(TagAt<CSWFTagStartSound>(movie, 0)->SoundId, 5);
    EXPECT_EQ(TagAt<CSWFTagRemoveObject2>(movie, 1)->Depth, 3);
    EXPECT_EQ(movie.Tags[2]->Code, CSWFTag::kShowFrame);

    // A header cut short, and a record whose field is cut short, fail the load; the
    // records before stay.
    std::vector<uint8_t> cut = SwfBuilder().Tag(CSWFTag::kShowFrame).Build();
    // One byte of a two-byte tag header.
    cut.push_back(0x40);
    EXPECT_FALSE(Load(cut));
    EXPECT_EQ(movie.Tags.size(), 1u);
    // The depth needs two bytes and the body has one.
    EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kShowFrame).Tag(CSWFTag::kRemoveObject2, {3}).Build()));
    EXPECT_EQ(movie.Tags.size(), 1u);
}

TEST_F(SwfMovieTest, DoActionRecords) {
    SwfBits actions;
    // Five actions without data. 0x06 and 0x04 are not kept, and only 0x04 is announced.
    actions.U8(0x07).U8(0x17).U8(0x3D).U8(0x06).U8(0x04);
    actions.U8(0x81).U16(2).U16(12);
    const std::vector<uint8_t> pool = SwfBits().U16(2).String("gotoAndPlay").String("").Data();
    actions.U8(0x88).U16(uint32_t(pool.size())).Bytes(pool);
    // Push: a float, an integer, a string, a constant of each width, a boolean, a double.
    SwfBits push;
    // Values that are not kept must still be passed over at their exact width, 4 bytes for the
    // float and 2 for the wide index, or the next type byte would be read from the wrong place.
    push.U8(1).U32(0x3F800000).U8(7).U32(uint32_t(-5)).U8(0).String("label").U8(8).U8(200).U8(9).U16(300);
    push.U8(5).U8(1).U8(6).U32(0).U32(0);
    actions.U8(0x96).U16(uint32_t(push.Data().size())).Bytes(push.Data());
    actions.U8(0x96).U16(0); // an empty push is valid
    // An unsupported action followed by the end action, which is required.
    actions.U8(0x52).U8(0x00);

    ASSERT_TRUE(Load(SwfBuilder().Tag(CSWFTag::kDoAction, actions.Data()).Build()));
    const auto* tag = TagAt<CSWFTagDoAction>(movie, 0);
    ASSERT_TRUE(tag);
    std::vector<int32_t> codes;
    for (const auto& action : tag->Actions)
        codes.push_back(action->Code);
    // The end action closes the list and is not recorded.
    EXPECT_EQ(codes, (std::vector<int32_t>{0x07, 0x17, 0x3D, 0x81, 0x88, 0x96, 0x96}));
    EXPECT_EQ(static_cast<const CSWFActionGotoFrame&>(*tag->Actions[3]).Frame, 12);
    EXPECT_EQ(static_cast<const CSWFActionConstantPool&>(*tag->Actions[4]).Constants,
              (std::vector<std::string>{"gotoAndPlay", ""}));
    const auto& values = static_cast<const CSWFActionPush&>(*tag->Actions[5]).Values;
    // Only the integer, the string and the constant with the one-byte index are kept; the float,
    // the two-byte index, the boolean and the double are dropped.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Type, SwfValue::kInteger);
    EXPECT_EQ(values[0].Integer, -5);
    EXPECT_EQ(values[1].Type, SwfValue::kString);
    EXPECT_EQ(values[1].Text, "label");
    EXPECT_EQ(values[2].Type, SwfValue::kConstantIndex);
    // The pool has two constants, yet index 200 is accepted: loading stores the index and does not
    // look it up, which is also why Text is empty.
    EXPECT_EQ(values[2].ConstantIndex, 200);
    EXPECT_EQ(values[2].Text, "");
    EXPECT_TRUE(static_cast<const CSWFActionPush&>(*tag->Actions[6]).Values.empty());
    // ActionPlay is passed over without a word.
    EXPECT_EQ(WarningsText(movie),
              "未対応アクションタグ【 ActionNextFrame 】\n未対応アクションタグ【 ActionCallMethod 】\n");
}

// Each case breaks one thing in an action list, and a single bad action fails the whole movie.
TEST_F(SwfMovieTest, BadDoActionsFailTheLoad) {
    const struct {
        const char* name;
        std::vector<uint8_t> actions;
    } cases[] = {
        {"push of null", SwfBits().U8(0x96).U16(1).U8(2).U8(0).Data()},
        {"push of undefined", SwfBits().U8(0x96).U16(1).U8(3).U8(0).Data()},
        {"push of an unknown type", SwfBits().U8(0x96).U16(2).U8(10).U8(0).U8(0).Data()},
        {"no ActionEnd", SwfBits().U8(0x07).Data()},
        {"goto cut short", SwfBits().U8(0x81).U16(2).U8(1).Data()},
        {"string without NUL", SwfBits().U8(0x96).U16(4).U8(0).U8('a').U8('b').U8('c').Data()},
        {"pool larger than the data", SwfBits().U8(0x88).U16(4).U16(60000).String("x").U8(0).Data()},
        {"action length past the end", SwfBits().U8(0x9B).U16(0xFFFF).U8(0).Data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kShowFrame).Tag(CSWFTag::kDoAction, c.actions).Build()));
        // The ShowFrame before it stays, and the half-read DoAction is not added.
        EXPECT_EQ(movie.Tags.size(), 1u);
    }
}

TEST_F(SwfMovieTest, DefineSoundFormats) {
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5};
    SwfBuilder builder;
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 3, 1, 1, samples));
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(5, 2, 3, 1, 1, samples)); // MP3
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(6, 3, 1, 0, 0, {}));      // no data
    builder.Tag(CSWFTag::kShowFrame);
    ASSERT_TRUE(Load(builder.Build()));
    // The MP3 and the sound without data are passed over with a warning, which leaves the first
    // sound and the ShowFrame.
    ASSERT_EQ(movie.Tags.size(), 2u);
    const auto* sound = TagAt<CSWFTagDefineSound>(movie, 0);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->SoundId, 4);
    EXPECT_EQ(sound->SoundFormat, 3);
    EXPECT_EQ(sound->SoundRate, 3);
    EXPECT_EQ(sound->SoundSize, 1);
    EXPECT_EQ(sound->SoundType, 1);
    EXPECT_EQ(sound->SoundSampleCount, 5);
    EXPECT_EQ(sound->Data, samples);
    // The empty sound draws the same text as the unsupported format, with its own format number 3.
    // These texts end without a line break, unlike the warnings for tags.
    EXPECT_EQ(WarningsText(movie), "DefineSoundタグ：未対応のフォーマット【 2 】です"
                                   "DefineSoundタグ：未対応のフォーマット【 3 】です");

    // Shorter than its fixed fields, or reaching past the end of the data.
    const std::vector<uint8_t> body = DefineSoundBody(4, 3, 3, 1, 1, samples);
    // The fixed fields take 2 + 1 + 4 = 7 bytes, so a length of 6 cannot hold them.
    EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kDefineSound, body, false, 6).Build()));
    EXPECT_FALSE(
        Load(SwfBuilder().Tag(CSWFTag::kDefineSound, body, false, uint32_t(body.size() + 1)).Build()));
    // Added to the position in 32 bits, this length would wrap round and seem to fit.
    EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kDefineSound, body, true, 0xFFFFFFFF).Build()));
}

TEST_F(SwfMovieTest, DefineBitsLosslessForms) {
    const std::vector<uint8_t> pixels = {128, 64, 32, 16, 255, 1, 2, 3};
    SwfBuilder builder;
    builder.Tag(36, DefineBitsLosslessBody(7, 2, 1, pixels));
    // Tag 20 with format 4 takes the same path as tag 36 with format 5; the format is kept as
    // stated.
    builder.Tag(20, DefineBitsLosslessBody(8, 1, 2, pixels, 4));
    builder.Tag(36, SwfBits().U16(9).U8(3).U16(2).U16(2).U8(255).Data()); // colour-mapped: nothing
    builder.Tag(36, DefineBitsLosslessBody(10, 2, 1, pixels, 6));         // unknown format: nothing
    ASSERT_TRUE(Load(builder.Build()));
    ASSERT_EQ(movie.Tags.size(), 2u);
    const auto* alpha = TagAt<CSWFTagDefineBitsLossless2>(movie, 0);
    const auto* plain = TagAt<CSWFTagDefineBitsLossless2>(movie, 1);
    ASSERT_TRUE(alpha && plain);
    // Both tag codes become one record kind under one code, so HasAlpha is what tells them apart
    // afterwards.
    EXPECT_EQ(alpha->Code, CSWFTag::kDefineBitsLossless2);
    EXPECT_EQ(plain->Code, CSWFTag::kDefineBitsLossless2);
    EXPECT_EQ(alpha->CharacterId, 7);
    EXPECT_EQ(alpha->BitmapFormat, 5);
    EXPECT_EQ(alpha->Width, 2);
    EXPECT_EQ(alpha->Height, 1);
    EXPECT_TRUE(alpha->HasAlpha);
    EXPECT_FALSE(plain->HasAlpha);
    EXPECT_EQ(plain->BitmapFormat, 4);
    // The bytes stay in the file's A, R, G, B order; turning them into surface pixels is the work
    // of FlashCharacters.
    EXPECT_EQ(alpha->Pixels, pixels);
    EXPECT_EQ(plain->Pixels, pixels);

    // Pixels short of the stated size leave the rest zero.
    ASSERT_TRUE(Load(SwfBuilder().Tag(36, DefineBitsLosslessBody(7, 3, 1, pixels)).Build()));
    // Three pixels need 12 bytes and the stream gives 8, so the third pixel is all zero.
    std::vector<uint8_t> padded = pixels;
    padded.resize(12, 0);
    EXPECT_EQ(TagAt<CSWFTagDefineBitsLossless2>(movie, 0)->Pixels, padded);

    // More pixels than stated, a corrupt stream, a cut tag, a length past the end and no
    // decompressor fail the load.
    EXPECT_FALSE(Load(SwfBuilder().Tag(36, DefineBitsLosslessBody(7, 1, 1, pixels)).Build()));
    EXPECT_FALSE(
        Load(SwfBuilder().Tag(36, SwfBits().U16(7).U8(5).U16(1).U16(1).U32(0xDEADBEEF).Data()).Build()));
    // Ends after the id and the format, before the width.
    EXPECT_FALSE(Load(SwfBuilder().Tag(36, {7, 0, 5}).Build()));
    const std::vector<uint8_t> body = DefineBitsLosslessBody(7, 2, 1, pixels);
    EXPECT_FALSE(Load(SwfBuilder().Tag(36, body, false, uint32_t(body.size() + 10)).Build()));
    services.withDecompressor = false;
    EXPECT_FALSE(Load(SwfBuilder().Tag(36, body).Build()));
}

TEST_F(SwfMovieTest, DefineShapeTakesTheLastBitmapFill) {
    SwfBits shape;
    // A count byte of 0xFF means that the real count follows in 16 bits, here 3. The bounds are
    // truncated to pixels as in the header: -20 gives -1, 400 gives 20 and 219 gives 10.
    shape.U16(3).Rect(-20, 400, 0, 219).U8(0xFF).U16(3);
    shape.U8(0x40).U16(11).Matrix({}, {}, 0, 0);
    // The matrix length in bits depends on its values, so it must be read to find the next fill.
    // As the later bitmap fill, 12 replaces 11.
    shape.U8(0x43).U16(12).Matrix(std::pair{1, 2}, std::pair{3, 4}, 5, 6);
    shape.U8(0x10); // a gradient: its fields are not skipped
    ASSERT_TRUE(Load(SwfBuilder()
                         .Tag(CSWFTag::kDefineShape, shape.Data())
                         .Tag(CSWFTag::kDefineShape, SwfBits().U16(4).Rect(0, 0, 0, 0).U8(0).Data())
                         .Build()));
    const auto* tag = TagAt<CSWFTagDefineShape>(movie, 0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->ShapeId, 3);
    EXPECT_EQ(tag->BitmapId, 12);
    EXPECT_EQ(tag->XMin, -1);
    EXPECT_EQ(tag->XMax, 20);
    EXPECT_EQ(tag->YMax, 10);
    // Without a bitmap fill the id stays 0.
    EXPECT_EQ(TagAt<CSWFTagDefineShape>(movie, 1)->BitmapId, 0);

    // More fill styles than the data holds.
    EXPECT_FALSE(Load(SwfBuilder()
                          .Tag(CSWFTag::kDefineShape, SwfBits().U16(3).Rect(0, 0, 0, 0).U8(5).U8(0x41).Data())
                          .Build()));
    // The shape was the movie's first tag, so nothing precedes it to be kept.
    EXPECT_TRUE(movie.Tags.empty());
}

TEST_F(SwfMovieTest, PlaceObject2Fields) {
    SwfBits place;
    // Every flag: clip actions, clip depth, name and ratio are not read.
    place.U8(0xFF).U16(9).U16(21);
    // In 16.16 the scales are 1.5 and -0.5 and the skews 1/256 and -1/256. The negative values
    // test sign extension, and the offsets stay in twips, unlike a shape's bounds.
    place.Matrix(std::pair{0x18000, -0x8000}, std::pair{0x100, -0x100}, -400, 1200);
    // Nothing is written after this, although the flags promise more fields; a reader that looked
    // for them would run into the end of the body.
    place.ColorTransform(std::vector<int32_t>{256, 128, -64, 255}, std::vector<int32_t>{-255, 0, 17, 255});
    ASSERT_TRUE(Load(SwfBuilder()
                         .Tag(CSWFTag::kPlaceObject2, place.Data())
                         .Tag(CSWFTag::kPlaceObject2, SwfBits().U8(0x01).U16(2).Data())
                         .Build()));
    const auto* tag = TagAt<CSWFTagPlaceObject2>(movie, 0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Depth, 9);
    EXPECT_TRUE(tag->Move);
    EXPECT_TRUE(tag->HasCharacter);
    EXPECT_EQ(tag->CharacterId, 21);
    ASSERT_TRUE(tag->HasMatrix);
    EXPECT_TRUE(tag->Matrix.HasScale);
    EXPECT_EQ(tag->Matrix.ScaleX, 0x18000);
    EXPECT_EQ(tag->Matrix.ScaleY, -0x8000);
    EXPECT_TRUE(tag->Matrix.HasRotate);
    EXPECT_EQ(tag->Matrix.RotateSkew0, 0x100);
    EXPECT_EQ(tag->Matrix.RotateSkew1, -0x100);
    EXPECT_EQ(tag->Matrix.TranslateX, -400);
    EXPECT_EQ(tag->Matrix.TranslateY, 1200);
    ASSERT_TRUE(tag->HasColorTransform);
    const SwfColorTransform& color = tag->ColorTransform;
    EXPECT_TRUE(color.HasMult && color.HasAdd);
    EXPECT_EQ(std::vector<int32_t>({color.RMult, color.GMult, color.BMult, color.AMult}),
              std::vector<int32_t>({256, 128, -64, 255}));
    EXPECT_EQ(std::vector<int32_t>({color.RAdd, color.GAdd, color.BAdd, color.AAdd}),
              std::vector<int32_t>({-255, 0, 17, 255}));
    EXPECT_FALSE(tag->HasBlendMode);

    const auto* move = TagAt<CSWFTagPlaceObject2>(movie, 1);
    ASSERT_TRUE(move);
    EXPECT_TRUE(move->Move);
    // Parts whose flags are clear must read as absent, since a move changes only what it carries.
    EXPECT_FALSE(move->HasCharacter || move->HasMatrix || move->HasColorTransform);
    EXPECT_EQ(move->Depth, 2);

    // A matrix promised and missing.
    EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kPlaceObject2, SwfBits().U8(0x04).U16(1).Data()).Build()));
}

TEST_F(SwfMovieTest, PlaceObject3ReadsAndDropsItsExtras) {
    SwfBits place;
    // Clip depth, name, ratio, colour transform, matrix, character, move; then image,
    // class name, cache as bitmap and blend mode.
    place.U8(0x7F).U8(0x1E).U16(4).String("Clip").U16(33).Matrix({}, {}, 20, 40);
    // Only the add terms are present, so HasMult must stay false below.
    place.ColorTransform({}, std::vector<int32_t>{1, 2, 3, 4});
    // Ratio, name, clip depth, blend mode and the cache byte, in that order. The first three must
    // be read, though they are not kept, because the blend mode lies behind them.
    place.U16(77).String("name").U16(5).U8(2).U8(1);
    place.U8(0xEE); // past the fields: must not be taken for anything
    ASSERT_TRUE(Load(SwfBuilder().Tag(70, place.Data()).Build()));
    const auto* tag = TagAt<CSWFTagPlaceObject2>(movie, 0);
    ASSERT_TRUE(tag);
    // Recorded as a PlaceObject2 with a blend mode, so code that uses the records meets one kind
    // of placement.
    EXPECT_EQ(tag->Code, CSWFTag::kPlaceObject2);
    EXPECT_EQ(tag->Depth, 4);
    EXPECT_EQ(tag->CharacterId, 33);
    EXPECT_EQ(tag->Matrix.TranslateX, 20);
    EXPECT_EQ(tag->ColorTransform.BAdd, 3);
    EXPECT_FALSE(tag->ColorTransform.HasMult);
    EXPECT_TRUE(tag->HasBlendMode);
    // The value 2 and not the 1 of the cache byte that follows it.
    EXPECT_EQ(tag->BlendMode, 2);
    EXPECT_TRUE(services.messages.empty());

    // Filter lists and clip actions are announced, and the load goes on.
    ASSERT_TRUE(Load(
        SwfBuilder().Tag(70, SwfBits().U8(0x80).U8(0x01).U16(1).Data()).Tag(CSWFTag::kShowFrame).Build()));
    EXPECT_EQ(movie.Tags.size(), 2u);
    // These go to the services as messages, not into the movie's warnings, and the filter list
    // comes first.
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"PlaceObject3タグのSurfaceFilterListの読み込みに対応していません",
                                        "PlaceObject3タグのClipActionsの読み込みに対応していません"}));
}

TEST_F(SwfMovieTest, DefineSpriteKeepsItsPlacements) {
    SwfBits inner;
    inner.Bytes(SwfTagBytes(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 3)));
    inner.Bytes(SwfTagBytes(CSWFTag::kShowFrame, {}));
    inner.Bytes(SwfTagBytes(CSWFTag::kDoAction, {0x07, 0x00})); // skipped by its length
    // The same kind of placement behind a long header, so both header forms are read inside a
    // sprite.
    inner.Bytes(SwfTagBytes(CSWFTag::kPlaceObject2, SwfBits().U8(0x01).U16(1).Data(), true));
    inner.Bytes(SwfTagBytes(99, {1, 2, 3}));
    inner.Bytes(SwfTagBytes(CSWFTag::kShowFrame, {}));
    SwfBuilder builder;
    builder.Tag(CSWFTag::kDefineSprite, SwfBits().U16(30).U16(2).Bytes(inner.Data()).Data());
    // With no frames to read, a body that ends after the count is complete.
    builder.Tag(CSWFTag::kDefineSprite, SwfBits().U16(31).U16(0).Data());
    ASSERT_TRUE(Load(builder.Build()));
    // The DoAction and tag 99 inside the sprite are passed over without a warning, while an
    // unknown tag at the top level gets one.
    EXPECT_EQ(movie.Warnings, "");
    ASSERT_EQ(movie.Tags.size(), 2u);
    const auto* sprite = TagAt<CSWFTagDefineSprite>(movie, 0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->CharacterId, 30);
    EXPECT_EQ(sprite->FrameCount, 2);
    // Placements of both frames stand in one list in file order; the record does not say which
    // frame they came from.
    ASSERT_EQ(sprite->Placements.size(), 2u);
    EXPECT_EQ(sprite->Placements[0]->CharacterId, 3);
    EXPECT_EQ(sprite->Placements[0]->Matrix.TranslateY, -60);
    EXPECT_TRUE(sprite->Placements[1]->Move);
    EXPECT_TRUE(TagAt<CSWFTagDefineSprite>(movie, 1)->Placements.empty());

    // More frames than the data holds, and a cut inner placement.
    EXPECT_FALSE(Load(SwfBuilder()
                          .Tag(CSWFTag::kDefineSprite, SwfBits().U16(30).U16(3).Bytes(inner.Data()).Data())
                          .Build()));
    EXPECT_TRUE(movie.Tags.empty());
    // The flags promise a character, but only one byte of the depth is there.
    const std::vector<uint8_t> cut =
        SwfBits().U16(30).U16(1).Bytes(SwfTagBytes(CSWFTag::kPlaceObject2, {0x02, 1})).Data();
    EXPECT_FALSE(Load(SwfBuilder().Tag(CSWFTag::kDefineSprite, cut).Build()));
}

TEST_F(SwfMovieTest, EveryCutOfAFullMovieLoadsOrFailsCleanly) {
    SwfBuilder builder;
    builder.Tag(36, DefineBitsLosslessBody(1, 2, 2, std::vector<uint8_t>(16, 0x80)));
    builder.Tag(CSWFTag::kDefineShape, DefineShapeBody(2, 1));
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(3, 3, 2, 1, 0, {0, 1, 2, 3}));
    builder.Tag(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 2));
    // The push length of 5 is one type byte and a four-byte integer.
    builder.Tag(CSWFTag::kDoAction, SwfBits().U8(0x96).U16(5).U8(7).U32(1).U8(0x07).U8(0).Data());
    builder.Tag(CSWFTag::kShowFrame).Tag(CSWFTag::kEnd);
    for (const std::vector<uint8_t>& full : {builder.Build(), builder.BuildCompressed()}) {
        ASSERT_TRUE(Load(full));
        // A lower bound, since the plain movie gives 7 records and the compressed one adds End
        // tags from its spare zero bytes.
        EXPECT_GE(movie.Tags.size(), 7u);
        for (size_t size = 0; size < full.size(); ++size) {
            // A copy of exactly `size` bytes, so that the sanitizers see any read past it.
            const std::vector<uint8_t> cut(full.begin(), full.begin() + size);
            // The result is not checked, because it depends on the cut: a plain movie cut exactly
            // between two tags is still valid, one cut inside a field is not.
            movie.Load(cut.data(), cut.size());
        }
    }
}

} // namespace
