// The Flash characters: dictionaries filled from a loaded movie, bitmaps turned into
// surfaces, sounds turned into RIFF WAVE images and prepared under pool numbers.
#include "FlashCharacters.h"
#include "FlashSoundImage.h"
#include "FlashTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the character dictionaries from movie bytes to lookups: a test builds a movie, loads it
// into SwfMovie, has FlashCharacters define its tags, then checks what is found, what the sound
// port logged and which messages were shown. Shapes and sprites are found as the movie's own tags,
// so the movie must be loaded first and must outlive the lookups. Services, sound port and movie
// are shared by the dictionaries of one test, so logs and messages are cleared between steps.
// BuildFlashSoundImage is also tested by itself, without the fixture.
class FlashCharactersTest : public ::testing::Test {
  protected:
    // Loads the movie and defines its characters.
    bool Define(const SwfBuilder& builder) {
        const std::vector<uint8_t> bytes = builder.Build();
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. A
        // failed load is recorded and the definition still runs.
        EXPECT_TRUE(movie.Load(bytes.data(), bytes.size()));
        return characters.DefineCharacters(movie);
    }

    // The order of these members counts: the movie is built on the services, and the characters on
    // the services and the port. Destruction runs the other way, so the characters can still give
    // their numbers back to a living port.
    FlashTestServices services;
    RecordingSoundPort sounds;
    SwfMovie movie{services};
    FlashCharacters characters{services, sounds};
};

// Copies the four bytes, since the offset need not be aligned. The value is read in the host's
// byte order, so the expected numbers hold on a little-endian host.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Low byte first whatever the host: 0x34, 0x12 gives 0x1234.
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

TEST_F(FlashCharactersTest, ShapesSpritesAndBitmapsByIdentifier) {
    SwfBuilder builder;
    builder.Tag(36, DefineBitsLosslessBody(1, 2, 1, {128, 64, 32, 16, 0, 9, 9, 9}));
    // One pixel wide and two high, so the second pixel lies in row 1. The leading 0 and 77 must
    // leave no trace in the surface.
    builder.Tag(20, DefineBitsLosslessBody(2, 1, 2, {0, 10, 20, 30, 77, 40, 50, 60}));
    builder.Tag(CSWFTag::kDefineShape, DefineShapeBody(3, 1));
    builder.Tag(CSWFTag::kDefineSprite, SwfBits().U16(4).U16(0).Data());
    builder.Tag(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 3));
    ASSERT_TRUE(Define(builder));
    // The two bitmaps are tags 0 and 1, which puts the shape at 2 and the sprite at 3. Comparing
    // addresses shows that the lookup returns the movie's tag and not a copy.
    EXPECT_EQ(characters.FindCharacter(3), movie.Tags[2].get());
    EXPECT_EQ(characters.FindCharacter(4), movie.Tags[3].get());
    // Bitmaps have a lookup of their own: identifier 1 is known to FindBitmap but not here.
    EXPECT_EQ(characters.FindCharacter(1), nullptr);

    // Premultiplied colours come back divided by their alpha (64 x 255 / 128 is 127).
    ISurface* alpha = characters.FindBitmap(1);
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->HasAlpha());
    const uint8_t* pixel = alpha->PixelAddress(0, 0);
    // The surface holds B, G, R, A while the tag holds A, R, G, B. 16 x 255 / 128 gives 31 and 32
    // x 255 / 128 gives 63, both truncated. The second pixel has alpha 0, which cannot be divided
    // by, so its colours stay 9.
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 8), (std::vector<uint8_t>{31, 63, 127, 128, 9, 9, 9, 0}));

    // Without alpha the first byte is reserved and every pixel opaque, row by row.
    ISurface* plain = characters.FindBitmap(2);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->HasAlpha());
    EXPECT_EQ(std::vector<uint8_t>(plain->PixelAddress(0, 0), plain->PixelAddress(0, 0) + 4),
              (std::vector<uint8_t>{30, 20, 10, 255}));
    EXPECT_EQ(std::vector<uint8_t>(plain->PixelAddress(0, 1), plain->PixelAddress(0, 1) + 4),
              (std::vector<uint8_t>{60, 50, 40, 255}));

    // The dictionary holds the creation reference.
    alpha->AddRef();
    // The reference taken just before keeps the surface alive through this call; the count of 0
    // from Release then proves that the dictionary held exactly one.
    characters.ReleaseBitmaps();
    EXPECT_EQ(alpha->Release(), 0);
    EXPECT_EQ(characters.FindBitmap(2), nullptr);
    characters.ClearCharacters();
    EXPECT_EQ(characters.FindCharacter(3), nullptr);
    EXPECT_TRUE(services.messages.empty());
}

// Lossless tags 36 and 20 share one set of identifiers, and so do shapes and sprites. The message
// depends on the kind of the second definition, so a sprite that meets a shape is reported with
// the sprite's text.
TEST_F(FlashCharactersTest, DuplicateIdentifiersFailTheDefinitionWithTheirMessage) {
    const std::vector<uint8_t> bitmap = DefineBitsLosslessBody(1, 1, 1, {255, 1, 2, 3});
    const struct {
        const char* name;
        SwfBuilder builder;
        const char* message;
    } cases[] = {
        {"bitmap", SwfBuilder().Tag(36, bitmap).Tag(20, bitmap),
         "DoDefineBitsLossless2において、重複するCharacterIdが出現しました"},
        {"shape", SwfBuilder().Tag(2, DefineShapeBody(3, 1)).Tag(2, DefineShapeBody(3, 2)),
         "シェイプID = 3 は既に登録されています"},
        {"sprite after shape",
         SwfBuilder().Tag(2, DefineShapeBody(5, 1)).Tag(39, SwfBits().U16(5).U16(0).Data()),
         "キャラクタID = 5 は既に登録されています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dictionary for each case, so that only the case's own two tags can collide.
        FlashCharacters fresh(services, sounds);
        services.messages.clear();
        const std::vector<uint8_t> bytes = c.builder.Build();
        ASSERT_TRUE(movie.Load(bytes.data(), bytes.size()));
        EXPECT_FALSE(fresh.DefineCharacters(movie));
        // Comparing the whole list also proves that a failure shows one message and no more.
        EXPECT_EQ(services.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(FlashCharactersTest, BitmapsWithoutASurfaceFailSilently) {
    SwfBuilder builder;
    builder.Tag(CSWFTag::kDefineShape, DefineShapeBody(3, 1));
    builder.Tag(36, DefineBitsLosslessBody(1, 1, 1, {255, 1, 2, 3}));
    // The flag is looked at on each request for the factory, so it can change after construction.
    // Loading needs only the decompressor and still succeeds; the failure comes from the
    // definition.
    services.withFactory = false;
    EXPECT_FALSE(Define(builder));
    // What was defined before the failure stays.
    EXPECT_NE(characters.FindCharacter(3), nullptr);

    // A surface the factory refuses: a bitmap of no pixels.
    services.withFactory = true;
    FlashCharacters fresh(services, sounds);
    // Width 0 and height 5 need no pixel bytes, so the movie loads and the refusal is left to the
    // surface factory.
    const std::vector<uint8_t> empty = SwfBuilder().Tag(36, DefineBitsLosslessBody(1, 0, 5, {})).Build();
    ASSERT_TRUE(movie.Load(empty.data(), empty.size()));
    EXPECT_FALSE(fresh.DefineCharacters(movie));
    // The list was not cleared in between, so this covers both failures.
    EXPECT_TRUE(services.messages.empty());
}

// Rate codes 1, 2 and 3 stand for 11025, 22050 and 44100 Hz, size 1 for 16 bits and type 1 for two
// channels. The block is channels x bits / 8 and the byte rate is sample rate x block: 44100 x 4 =
// 176400 in the first case.
TEST(FlashSoundImage, HeaderFollowsTheSoundsFormat) {
    const struct {
        int rate, size, type;
        uint32_t sampleRate, bytesPerSecond;
        uint16_t channels, blockAlign, bits;
    } cases[] = {
        {3, 1, 1, 44100, 176400, 2, 4, 16},
        {1, 0, 0, 11025, 11025, 1, 1, 8},
        {2, 1, 0, 22050, 44100, 1, 2, 16},
        {2, 0, 1, 22050, 44100, 2, 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        CSWFTagDefineSound sound;
        sound.SoundRate = c.rate;
        sound.SoundSize = c.size;
        sound.SoundType = c.type;
        // Three bytes are no whole 16-bit stereo frame; they must be copied as they are, without
        // padding, giving 44 + 3 = 47 bytes.
        sound.Data = {9, 8, 7};
        std::vector<uint8_t> image;
        ASSERT_TRUE(BuildFlashSoundImage(sound, image));
        // Fatal, because the reads below use fixed offsets into the image.
        ASSERT_EQ(image.size(), 47u);
        EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
        EXPECT_EQ(U32At(image, 4), 43u); // image size - 4
        EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
        // The length of the format fields at offsets 20 to 35, which is why "data" follows at 36.
        EXPECT_EQ(U32At(image, 16), 16u);
        EXPECT_EQ(U16At(image, 20), 1);
        EXPECT_EQ(U16At(image, 22), c.channels);
        EXPECT_EQ(U32At(image, 24), c.sampleRate);
        EXPECT_EQ(U32At(image, 28), c.bytesPerSecond);
        EXPECT_EQ(U16At(image, 32), c.blockAlign);
        EXPECT_EQ(U16At(image, 34), c.bits);
        EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
        EXPECT_EQ(U32At(image, 40), 3u);
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + 44, image.end()), sound.Data);
    }
    CSWFTagDefineSound slow;
    // Rate code 0 is the one rate for which no image is built.
    slow.SoundRate = 0;
    std::vector<uint8_t> image;
    EXPECT_FALSE(BuildFlashSoundImage(slow, image));
}

TEST_F(FlashCharactersTest, SoundsArePreparedPlayedAndGivenBack) {
    SwfBuilder builder;
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 3, 1, 1, {1, 2, 3, 4}));
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(6, 3, 1, 0, 0, {5}));
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 2, 0, 0, {6, 7})); // replaces the first
    ASSERT_TRUE(Define(builder));
    // A repeated sound identifier replaces the earlier sound, where a repeated bitmap or shape
    // fails. The old number 1000 is freed before the new one is allocated.
    EXPECT_EQ(sounds.log,
              (std::vector<std::string>{"allocate 1000", "prepare 1000", "allocate 1001", "prepare 1001",
                                        "free 1000", "allocate 1002", "prepare 1002"}));
    // The last image prepared is the replacement: 44 header bytes and its 2 sample bytes.
    EXPECT_EQ(sounds.lastImage.size(), 46u);
    EXPECT_EQ(characters.FindSoundNumber(4), 1002);

    sounds.log.clear();
    CSWFTagStartSound start;
    start.SoundId = 6;
    EXPECT_TRUE(characters.StartSound(start));
    // No sound 5 was defined, so the call fails without reaching the port; the log below holds a
    // single play.
    start.SoundId = 5;
    EXPECT_FALSE(characters.StartSound(start));
    characters.StopSounds();
    characters.ReleaseSounds();
    // Stopping and freeing go by sound identifier, not by pool number: sound 4 holds 1002 and
    // comes before sound 6 with 1001. Sounds that were not started are stopped too.
    EXPECT_EQ(sounds.log,
              (std::vector<std::string>{"play 1001", "stop 1002", "stop 1001", "free 1002", "free 1001"}));
    EXPECT_EQ(characters.FindSoundNumber(6), -1);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(FlashCharactersTest, SoundsThatCannotBePreparedFailTheDefinition) {
    const std::vector<uint8_t> sound = DefineSoundBody(4, 3, 2, 1, 0, {1, 2});
    const std::string failed = "Flash内のサウンドデータの読み込みに失敗しました";

    // A 5.5 kHz sound fails without a word and takes no number.
    EXPECT_FALSE(Define(SwfBuilder().Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 0, 1, 0, {1, 2}))));
    // The empty log shows that the format is refused before a number is allocated.
    EXPECT_TRUE(sounds.log.empty());
    EXPECT_TRUE(services.messages.empty());

    sounds.prepareSucceeds = false;
    EXPECT_FALSE(Define(SwfBuilder().Tag(CSWFTag::kDefineSound, sound)));
    // The number must go back when preparation fails, or each bad sound would use up one of the
    // pool.
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"allocate 1000", "prepare 1000", "free 1000"}));
    EXPECT_EQ(services.messages, std::vector<std::string>{failed});

    // Every number taken is treated the same way.
    sounds.prepareSucceeds = true;
    // Allocate now returns -1 and logs nothing, so the empty log also shows that -1 is neither
    // prepared nor freed.
    sounds.freeNumbers = 0;
    sounds.log.clear();
    services.messages.clear();
    EXPECT_FALSE(Define(SwfBuilder().Tag(CSWFTag::kDefineSound, sound)));
    EXPECT_TRUE(sounds.log.empty());
    EXPECT_EQ(services.messages, std::vector<std::string>{failed});
    EXPECT_EQ(characters.FindSoundNumber(4), -1);
}

TEST_F(FlashCharactersTest, DestructionGivesEverythingBack) {
    ISurface* surface = nullptr;
    {
        FlashCharacters scoped(services, sounds);
        const std::vector<uint8_t> bytes =
            SwfBuilder()
                .Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 2, 1, 0, {1, 2}))
                .Tag(36, DefineBitsLosslessBody(1, 1, 1, {255, 1, 2, 3}))
                .Build();
        ASSERT_TRUE(movie.Load(bytes.data(), bytes.size()));
        ASSERT_TRUE(scoped.DefineCharacters(movie));
        surface = scoped.FindBitmap(1);
        ASSERT_TRUE(surface);
        // Keeps the surface valid past the end of the scope, where the destructor drops the
        // dictionary's reference.
        surface->AddRef();
        sounds.log.clear();
    }
    // The destructor frees the number without stopping the sound first.
    EXPECT_EQ(sounds.log, std::vector<std::string>{"free 1000"});
    EXPECT_EQ(surface->Release(), 0);
}

} // namespace
