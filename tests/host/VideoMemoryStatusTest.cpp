// CVideoMemoryStatus: figures from the DRM device folders, only after a debug-mode first run.
#include "CVideoMemoryStatus.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

// A DRM folder with a card that tells nothing and one that tells its video memory.
struct FakeDrm {
    FakeDrm(std::string_view total, std::string_view used) {
        // card0 has a device folder but no memory files, so a search that stopped at the first
        // card would find nothing; the figures must come from card1.
        folder.WriteFile("card0/device/vendor", "0x8086\n");
        folder.WriteFile("card1/device/mem_info_vram_total", total);
        folder.WriteFile("card1/device/mem_info_vram_used", used);
    }
    TemporaryFolder folder{"orbisk-vram"};
};

TEST(VideoMemoryStatus, AnswersTheFiguresOfTheFirstDeviceThatTellsThem) {
    FakeDrm drm("268435456\n", "67108864\n");
    CVideoMemoryStatus status(drm.folder.Path());
    EXPECT_EQ(status.GetTotal(), 0) << "nothing is read before Load";
    ASSERT_TRUE(status.Load());
    EXPECT_EQ(status.GetTotal(), 268435456);
    // Free memory is derived as total minus used: 268435456 - 67108864 = 201326592 bytes.
    EXPECT_EQ(status.GetFree(), 268435456 - 67108864);
}

TEST(VideoMemoryStatus, FiguresTooLargeOrUnreadableDoNotWrap) {
    struct Case {
        const char* total;
        const char* used;
        int32_t expectedTotal;
        int32_t expectedFree;
    };
    // In the first case even the free amount, 8589934592 - 1073741824 = 7516192768, exceeds
    // INT32_MAX, so both figures are capped. In the second, 1000 - 2000 would be negative and
    // becomes 0. In the last, an unreadable used figure leaves the total valid but reports nothing
    // free, and Load still succeeds.
    const Case cases[] = {
        {"8589934592\n", "1073741824\n", INT32_MAX, INT32_MAX}, // 8 GiB: cut, not negative
        {"1000\n", "2000\n", 1000, 0},                          // more used than there is
        {"1000\n", "garbage\n", 1000, 0},
    };
    for (const Case& c : cases) {
        FakeDrm drm(c.total, c.used);
        CVideoMemoryStatus status(drm.folder.Path());
        ASSERT_TRUE(status.Load()) << c.total;
        EXPECT_EQ(status.GetTotal(), c.expectedTotal) << c.total;
        EXPECT_EQ(status.GetFree(), c.expectedFree) << c.total << " " << c.used;
    }
}

TEST(VideoMemoryStatus, WithoutATellingDeviceBothFiguresAreZero) {
    TemporaryFolder empty("orbisk-vram");
    CVideoMemoryStatus status(empty.Path());
    EXPECT_FALSE(status.Load());
    EXPECT_EQ(status.GetTotal(), 0);
    EXPECT_EQ(status.GetFree(), 0);
    // A folder that does not exist must fail in the same way as an empty one, by returning false.
    CVideoMemoryStatus missing(empty.Path("no-such-folder"));
    EXPECT_FALSE(missing.Load());
}

TEST(VideoMemoryStatus, OnlyTheFirstRunDecidesAndOnlyInDebugMode) {
    FakeDrm drm("4096\n", "0\n");
    CVideoMemoryStatus notDebug(drm.folder.Path());
    // The first call uses up the only chance to load, even though it reads nothing; the later call
    // with true must not make up for it.
    notDebug.LoadAfterFirstStart(false);
    notDebug.LoadAfterFirstStart(true); // a restart into debug mode
    EXPECT_EQ(notDebug.GetTotal(), 0);

    CVideoMemoryStatus debug(drm.folder.Path());
    debug.LoadAfterFirstStart(true);
    // A later run outside debug mode must not clear the figures already loaded.
    debug.LoadAfterFirstStart(false);
    EXPECT_EQ(debug.GetTotal(), 4096);
}

TEST(VideoMemoryStatus, CountsWithoutGoingBelowZero) {
    // The object lives on the stack, so Release must not delete it when the count reaches 0. The
    // count starts at 1, which is why the first AddRef answers 2.
    CVideoMemoryStatus status;
    EXPECT_EQ(status.AddRef(), 2);
    EXPECT_EQ(status.Release(), 1);
    EXPECT_EQ(status.Release(), 0);
    // One Release too many stays at 0 instead of going to -1.
    EXPECT_EQ(status.Release(), 0);
}

} // namespace
