// Fuzz loop: seeded mutations of a movie that uses every record kind the reader knows are
// loaded, plain and compressed, and their characters defined; the reader must refuse or
// take them without a fault (the sanitizer build turns any stray read or leak into a failure).
#include "FlashCharacters.h"
#include "FlashTestSupport.h"
#include "Mutator.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRounds = 10000;

SwfBuilder SampleMovie() {
    SwfBits actions;
    actions.U8(0x07).U8(0x81).U16(2).U16(3);
    const std::vector<uint8_t> pool = SwfBits().U16(2).String("gotoAndPlay").String("a").Data();
    actions.U8(0x88).U16(uint32_t(pool.size())).Bytes(pool);
    const std::vector<uint8_t> push =
        SwfBits().U8(7).U32(2).U8(0).String("x").U8(8).U8(0).U8(1).U32(0).Data();
    actions.U8(0x96).U16(uint32_t(push.size())).Bytes(push).U8(0x3D).U8(0x17).U8(0);

    SwfBits inner;
    inner.Bytes(SwfTagBytes(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 2)))
        .Bytes(SwfTagBytes(CSWFTag::kShowFrame, {}));

    SwfBuilder builder;
    builder.Tag(69, {0, 0, 0, 0});
    builder.Tag(36, DefineBitsLosslessBody(1, 3, 2, std::vector<uint8_t>(24, 0x7F)));
    builder.Tag(20, DefineBitsLosslessBody(5, 2, 2, std::vector<uint8_t>(16, 0x33), 4));
    builder.Tag(CSWFTag::kDefineShape, DefineShapeBody(2, 1));
    builder.Tag(CSWFTag::kDefineSprite, SwfBits().U16(3).U16(1).Bytes(inner.Data()).Data());
    builder.Tag(CSWFTag::kDefineSound, DefineSoundBody(4, 3, 1, 0, 0, {0, 1, 2, 3, 4, 5}));
    builder.Tag(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 2));
    builder.Tag(
        70,
        SwfBits().U8(0x06).U8(0x02).U16(2).U16(3).Matrix(std::pair{1 << 16, 1 << 16}, {}, 0, 0).U8(1).Data());
    builder.Tag(CSWFTag::kDoAction, actions.Data());
    builder.Tag(CSWFTag::kStartSound, SwfBits().U16(4).U8(0).Data());
    builder.Tag(CSWFTag::kShowFrame);
    builder.Tag(CSWFTag::kRemoveObject2, SwfBits().U16(1).Data());
    builder.Tag(CSWFTag::kShowFrame).Tag(CSWFTag::kEnd);
    return builder;
}

TEST(GuiFlashFuzz, MovieFiles) {
    FlashTestServices services;
    RecordingSoundPort sounds;
    SwfMovie movie(services);
    const SwfBuilder builder = SampleMovie();
    const std::vector<uint8_t> originals[] = {builder.Build(), builder.BuildCompressed()};
    for (const auto& original : originals) {
        ASSERT_TRUE(movie.Load(original.data(), original.size()));
        FlashCharacters characters(services, sounds);
        ASSERT_TRUE(characters.DefineCharacters(movie));
    }
    ASSERT_TRUE(services.messages.empty());

    CMutator mutator(20261219);
    int loaded = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Mutated plain files, mutated compressed files, and mutated bodies compressed
        // afresh, so that the tag loop also runs over expanded buffers.
        std::vector<uint8_t> bytes = mutator.Mutate(originals[round % 3 == 1]);
        if (round % 3 == 2 && bytes.size() > 8) {
            std::vector<uint8_t> compressed(bytes.begin(), bytes.begin() + 8);
            compressed[0] = 'C';
            const std::vector<uint8_t> stream = SwfZlib(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()));
            compressed.insert(compressed.end(), stream.begin(), stream.end());
            bytes = compressed;
        }
        if (!movie.Load(bytes.data(), bytes.size())) continue;
        ++loaded;
        FlashCharacters characters(services, sounds);
        characters.DefineCharacters(movie);
        for (const auto& tag : movie.Tags)
            if (tag->Code == CSWFTag::kStartSound)
                characters.StartSound(static_cast<const CSWFTagStartSound&>(*tag));
    }
    // The loop would prove little if nearly every mutation were refused at the header.
    EXPECT_GT(loaded, kRounds / 10);
    EXPECT_EQ(sounds.freeNumbers, 256);
}

} // namespace
