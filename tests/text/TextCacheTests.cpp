// The text cache: hits, keys, failures that keep nothing, and the trim by last use.
#include "TextSpriteCache.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextCache : public ::testing::Test {
  protected:
    TextCache() {
        cache_.Renderer().SetInterfaces(libraries_.factory.get(), libraries_.graph.get());
        cache_.Renderer().SetFontLibraryPath(platform::ToSystemPath(folder_.Path("missing.fnl")));
    }
    // Keeps the caller's reference for the end of the test; true when a surface came.
    ISurface* Get(const TextSpriteSettings& settings, const std::string& text) {
        ISurface* surface = cache_.GetTextSurface(settings, text);
        if (surface) held_.push_back(surface);
        return surface;
    }
    ~TextCache() override {
        for (ISurface* surface : held_)
            surface->Release();
    }

    TextLibraries libraries_;
    TemporaryFolder folder_{"orbisk-textcache"};
    TextSpriteCache cache_;
    std::vector<ISurface*> held_;
};

TEST_F(TextCache, TheSameSettingsAndTextAreOneEntry) {
    TextSpriteSettings settings;
    ISurface* first = Get(settings, "A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Get(settings, "A"), first);
    EXPECT_EQ(cache_.EntryCount(), 1u);
    EXPECT_EQ(cache_.BytesUsed(), 8u * 16 * 4);

    // Any one setting or text byte makes another entry; every field counts.
    std::vector<TextSpriteSettings> changed(8, settings);
    changed[0].Type = 1;
    changed[1].Size = 17;
    changed[2].Color.g = 7;
    changed[3].Color.a = 0; // A is never drawn, yet part of the key
    changed[4].BoldWeight = 0.5f;
    changed[5].EdgeWeight = 0.5f;
    changed[6].EdgeColor.r = 1;
    changed[7].EdgeColor.a = 1;
    for (const TextSpriteSettings& other : changed)
        EXPECT_NE(Get(other, "A"), first);
    EXPECT_NE(Get(settings, "B"), first);
    EXPECT_NE(Get(settings, "AB"), first);
    EXPECT_EQ(cache_.EntryCount(), 11u);

    // A NaN weight is drawn as 0, so it is the entry of 0 (and -0 is 0).
    TextSpriteSettings nan = settings;
    nan.BoldWeight = NAN;
    nan.EdgeWeight = -0.0f;
    EXPECT_EQ(Get(nan, "A"), first);
    EXPECT_EQ(cache_.EntryCount(), 11u);
}

TEST_F(TextCache, FailuresKeepNothing) {
    TextSpriteSettings huge;
    huge.Size = (1 << 29) + 1;
    for (int32_t type : {0, 256}) {
        huge.Type = type;
        EXPECT_EQ(Get(huge, "A"), nullptr);
        EXPECT_EQ(Get(huge, "\x8A\xBF"), nullptr);
    }
    TextSpriteSettings empty;
    EXPECT_EQ(Get(empty, ""), nullptr);
    EXPECT_EQ(cache_.EntryCount(), 0u);
    EXPECT_EQ(cache_.BytesUsed(), 0u);
}

TEST_F(TextCache, PassingSixteenMegabytesEvictsTheLeastRecentlyUsedBelowEight) {
    // Stripes of missing library glyphs at size 1024: 2 MiB for a half-width character,
    // 4 MiB for a full-width one.
    TextSpriteSettings settings;
    settings.Type = 256;
    settings.Size = 1024;
    const std::string half = "A", kanji[] = {"\x88\x9F", "\x88\xA0", "\x88\xA1", "\x88\xA2"};
    ASSERT_NE(Get(settings, half), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Get(settings, kanji[i]), nullptr);
    EXPECT_EQ(cache_.BytesUsed(), 14u << 20);
    Get(settings, half); // now the most recently used but one
    ASSERT_NE(Get(settings, "B"), nullptr);
    EXPECT_EQ(cache_.BytesUsed(), 16u << 20);

    // The next request trims first: the three kanji go, oldest first, and 4 MiB are left.
    ASSERT_NE(Get(settings, kanji[3]), nullptr);
    EXPECT_EQ(cache_.EntryCount(), 3u);
    EXPECT_EQ(cache_.BytesUsed(), 8u << 20);
    Get(settings, half);
    Get(settings, "B");
    EXPECT_EQ(cache_.EntryCount(), 3u); // both kept
    Get(settings, kanji[0]);
    EXPECT_EQ(cache_.EntryCount(), 4u); // drawn again
}

} // namespace
