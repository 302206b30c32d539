// Every member of both kernel tables against the reference model on random scenes (the
// whole target region compared, so bytes outside the rectangle and in the pitch padding are
// checked too), the SSE2 groups against their portable code at every alignment, the AVX2
// members against the SSE2 ones, and empty rectangles.
#include "BlendCall.h"
#include "BlendReference.h"
#include "BlitSprite2D.h"
#include "TestSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Random bytes, a quarter of them from the values where rounding and saturation turn.
uint8_t RandomByte(std::mt19937& random) {
    static const uint8_t kEdges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    if (random() % 4 == 0) return kEdges[random() % std::size(kEdges)];
    return static_cast<uint8_t>(random());
}

int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

void FillRandom(TestSurface& surface, std::mt19937& random) {
    for (uint8_t& byte : surface.Region())
        byte = RandomByte(random);
}

// Colour words with stray high bits: only their low bytes may count.
SpriteColor RandomColor(std::mt19937& random) {
    auto word = [&] { return static_cast<int32_t>(random() & 0xFFFF'FF00u) | RandomByte(random); };
    return {word(), word(), word(), word()};
}

// A target, a source and a mask of random sizes, pitches, alignments and bytes, with a
// rectangle that fits all three.
struct Scene {
    std::unique_ptr<TestSurface> target;
    std::unique_ptr<TestSurface> source;
    std::unique_ptr<TestSurface> mask;
    BlendCall call;
};

std::unique_ptr<TestSurface> RandomSurface(std::mt19937& random, int32_t width, int32_t height,
                                           int32_t phase) {
    const int32_t surfaceWidth = width + Between(random, 0, 9);
    const int32_t pitch = 4 * (surfaceWidth + Between(random, 0, 3));
    auto surface = std::make_unique<TestSurface>(surfaceWidth, height + Between(random, 0, 3), pitch, phase);
    FillRandom(*surface, random);
    return surface;
}

Scene RandomScene(std::mt19937& random, DrawMethod method, uint32_t flags, int32_t minWidth, int32_t maxWidth,
                  int32_t targetPhase) {
    Scene scene;
    BlendCall& call = scene.call;
    call.method = method;
    call.flags = flags;
    call.width = Between(random, minWidth, maxWidth);
    call.height = Between(random, 1, 5);
    scene.target = RandomSurface(random, call.width, call.height, targetPhase);
    scene.source = RandomSurface(random, call.width, call.height, 4 * Between(random, 0, 3));
    scene.mask = RandomSurface(random, call.width, call.height, 4 * Between(random, 0, 3));
    call.dstX = Between(random, 0, scene.target->PixelWidth() - call.width);
    call.dstY = Between(random, 0, scene.target->PixelHeight() - call.height);
    call.srcX = Between(random, 0, scene.source->PixelWidth() - call.width);
    call.srcY = Between(random, 0, scene.source->PixelHeight() - call.height);
    call.maskX = Between(random, 0, scene.mask->PixelWidth() - call.width);
    call.maskY = Between(random, 0, scene.mask->PixelHeight() - call.height);
    call.rate = Between(random, 1, 254);
    call.addColor = RandomColor(random);
    call.mulColor = RandomColor(random);
    return scene;
}

// Empty when equal, else where and how the regions first differ.
std::string FirstDifference(const TestSurface& expected, const TestSurface& actual) {
    const auto want = expected.Region();
    const auto got = actual.Region();
    const auto [w, g] = std::mismatch(want.begin(), want.end(), got.begin());
    if (w == want.end()) return {};
    return "region byte " + std::to_string(w - want.begin()) + ": expected " + std::to_string(*w) + ", got " +
           std::to_string(*g);
}

struct MemberId {
    DrawMethod method;
    uint32_t flags;
};

std::vector<MemberId> AllMembers() {
    std::vector<MemberId> members;
    for (int32_t method = 0; method < kDrawMethodCount; ++method)
        for (uint32_t flags = 0; flags < Blit2DFlag::Combinations; ++flags)
            members.push_back({static_cast<DrawMethod>(method), flags});
    return members;
}

const struct {
    const char* name;
    const BlitSprite2DTable& table;
} kTables[] = {{"native", kBlitSprite2D}, {"portable", kBlitSprite2DPortable}};

TEST(BlendKernels, EveryMemberMatchesTheReferenceModelAndWritesOnlyItsRectangle) {
    std::mt19937 random(20261219);
    for (const auto& [tableName, table] : kTables) {
        for (const MemberId& member : AllMembers()) {
            const bool useSse2 = member.flags & Blit2DFlag::UseSse2;
            for (int trial = 0; trial < 12; ++trial) {
                Scene scene = RandomScene(random, member.method, member.flags, useSse2 ? 4 : 1, 23,
                                          4 * Between(random, 0, 3));
                const TestSurface sourceBefore(*scene.source);
                const TestSurface maskBefore(*scene.mask);
                TestSurface expected(*scene.target);
                ReferenceBlit(scene.call, expected, *scene.source, scene.mask.get());
                RunMember(table, scene.call, *scene.target, *scene.source, scene.mask.get(),
                          SharedBlendTables());

                const std::string where = std::string(tableName) + " " +
                                          MemberName(member.method, member.flags) + ", trial " +
                                          std::to_string(trial) + ": ";
                const std::string targetDifference = FirstDifference(expected, *scene.target);
                ASSERT_TRUE(targetDifference.empty()) << where << "target " << targetDifference;
                ASSERT_TRUE(FirstDifference(sourceBefore, *scene.source).empty())
                    << where << "source written";
                ASSERT_TRUE(FirstDifference(maskBefore, *scene.mask).empty()) << where << "mask written";
            }
        }
    }
}

TEST(BlendKernels, Sse2GroupsGiveTheBytesOfTheirPortableCodeAtEveryAlignment) {
    std::mt19937 random(7);
    for (const MemberId& member : AllMembers()) {
        if (!(member.flags & Blit2DFlag::UseSse2)) continue;
        for (int32_t phase : {0, 4, 8, 12}) {
            for (int trial = 0; trial < 3; ++trial) {
                Scene scene = RandomScene(random, member.method, member.flags, 4, 70, phase);
                TestSurface portable(*scene.target);
                RunMember(kBlitSprite2D, scene.call, *scene.target, *scene.source, scene.mask.get(),
                          SharedBlendTables());
                RunMember(kBlitSprite2DPortable, scene.call, portable, *scene.source, scene.mask.get(),
                          SharedBlendTables());
                const std::string difference = FirstDifference(portable, *scene.target);
                ASSERT_TRUE(difference.empty())
                    << MemberName(member.method, member.flags) << " at phase " << phase << ": " << difference;
            }
        }
    }
}

// The AVX2 members take eight pixels at a time where the SSE2 ones take four; both give the
// same bytes at every alignment, and where the source and the mask share bytes with the
// target (one surface for all three, the source a few pixels behind the target, so that a
// wider register would read pixels before the group ahead has stored them).
TEST(BlendKernels, Avx2MembersGiveTheBytesOfTheSse2Members) {
    if (!Blit2DHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
    std::mt19937 random(15);
    for (const MemberId& member : AllMembers()) {
        if (!(member.flags & Blit2DFlag::UseSse2)) continue;
        for (int32_t phase : {0, 4, 8, 12}) {
            for (int trial = 0; trial < 4; ++trial) {
                Scene scene = RandomScene(random, member.method, member.flags, 4, 70, phase);
                TestSurface sse2(*scene.target);
                RunMember(kBlitSprite2DAvx2, scene.call, *scene.target, *scene.source, scene.mask.get(),
                          SharedBlendTables());
                RunMember(kBlitSprite2DSse2, scene.call, sse2, *scene.source, scene.mask.get(),
                          SharedBlendTables());
                const std::string difference = FirstDifference(sse2, *scene.target);
                ASSERT_TRUE(difference.empty())
                    << MemberName(member.method, member.flags) << " at phase " << phase << ": " << difference;
            }
        }
        for (int32_t behind = 1; behind <= 7; ++behind) {
            Scene scene = RandomScene(random, member.method, member.flags, 24, 40, 0);
            TestSurface& shared = *scene.target;
            BlendCall& call = scene.call;
            call.dstX = behind;
            call.dstY = 0;
            call.srcX = call.maskX = 0;
            call.srcY = call.maskY = 0;
            call.width = shared.PixelWidth() - behind;
            call.height = shared.PixelHeight();
            TestSurface sse2(shared);
            RunMember(kBlitSprite2DAvx2, call, shared, shared, &shared, SharedBlendTables());
            RunMember(kBlitSprite2DSse2, call, sse2, sse2, &sse2, SharedBlendTables());
            const std::string difference = FirstDifference(sse2, shared);
            ASSERT_TRUE(difference.empty()) << MemberName(member.method, member.flags) << " with the source "
                                            << behind << " pixels behind the target: " << difference;
        }
    }
}

// The Normal copy moves rows of 2 KiB (512 pixels) or more in registers, an unaligned one at
// each end and aligned ones between: every width from short rows to some registers past that
// length, at every place of the target's first pixel within 64 bytes and of the source's
// within 32, gives the bytes of the portable member, which moves its rows with memmove. So
// does a source sharing bytes with the target, a few pixels or a row ahead of it or behind
// it, where the rows must be moved as memmove moves them.
TEST(BlendKernels, NormalCopiesGiveTheBytesOfThePortableMemberAtEveryPlaceAndWidth) {
    const uint32_t flags = Blit2DFlag::UseSse2;
    std::vector<std::pair<const char*, const BlitSprite2DTable*>> tables = {{"native", &kBlitSprite2D},
                                                                            {"SSE2", &kBlitSprite2DSse2}};
    if (Blit2DHasAvx2()) tables.push_back({"AVX2", &kBlitSprite2DAvx2});
    std::mt19937 random(64);
    auto surface = [&](int32_t phase) {
        auto made = std::make_unique<TestSurface>(600, 3, 4 * 603, phase);
        FillRandom(*made, random);
        return made;
    };
    auto expectPortableBytes = [&](const BlendCall& call, TestSurface& target, TestSurface& source,
                                   const std::string& where) {
        const bool shared = &target == &source;
        for (const auto& [tableName, table] : tables) {
            TestSurface portable(target);
            TestSurface drawn(target);
            RunMember(kBlitSprite2DPortable, call, portable, shared ? portable : source, nullptr,
                      SharedBlendTables());
            RunMember(*table, call, drawn, shared ? drawn : source, nullptr, SharedBlendTables());
            const std::string difference = FirstDifference(portable, drawn);
            ASSERT_TRUE(difference.empty()) << tableName << " " << where << ": " << difference;
        }
    };
    std::vector<int32_t> widths;
    for (int32_t width = 1; width <= 16; ++width)
        widths.push_back(width);
    for (int32_t width = 500; width <= 580; ++width)
        widths.push_back(width);
    auto target = surface(0);
    std::unique_ptr<TestSurface> sources[] = {surface(0), surface(4), surface(8), surface(12)};
    for (const int32_t width : widths) {
        for (int32_t dstX = 0; dstX < 16; ++dstX) {
            TestSurface& source = *sources[Between(random, 0, 3)];
            BlendCall call;
            call.flags = flags;
            call.width = width;
            call.height = 3;
            call.dstX = dstX;
            call.srcX = Between(random, 0, 8);
            expectPortableBytes(call, *target, source,
                                "width " + std::to_string(width) + " at x " + std::to_string(dstX) +
                                    " from x " + std::to_string(call.srcX));
        }
    }
    for (const int32_t behind : {-9, -4, -1, 1, 3, 8}) {
        for (const int32_t rowsBehind : {-1, 0, 1}) {
            auto shared = surface(0);
            BlendCall call;
            call.flags = flags;
            call.width = 590;
            call.height = 2;
            call.dstX = behind < 0 ? 0 : behind;
            call.srcX = behind < 0 ? -behind : 0;
            call.dstY = rowsBehind < 0 ? 0 : rowsBehind;
            call.srcY = rowsBehind < 0 ? 1 : 0;
            expectPortableBytes(call, *shared, *shared,
                                "source " + std::to_string(behind) + " pixels and " +
                                    std::to_string(rowsBehind) + " rows behind the target");
        }
    }
}

// The target may be the host's main surface: a member asks each surface once for its corner
// and its pitch, and nothing else.
TEST(BlendKernels, AskEachSurfaceOnceForItsCornerAndPitch) {
    std::mt19937 random(11);
    for (const MemberId& member : AllMembers()) {
        Scene scene = RandomScene(random, member.method, member.flags, 4, 9, 0);
        RunMember(kBlitSprite2D, scene.call, *scene.target, *scene.source, scene.mask.get(),
                  SharedBlendTables());
        const bool clip = member.flags & Blit2DFlag::AlphaClip;
        const struct {
            const char* name;
            const TestSurface& surface;
            int32_t x;
            int32_t y;
            bool used;
        } kSurfaces[] = {{"target", *scene.target, scene.call.dstX, scene.call.dstY, true},
                         {"source", *scene.source, scene.call.srcX, scene.call.srcY, true},
                         {"mask", *scene.mask, scene.call.maskX, scene.call.maskY, clip}};
        for (const auto& s : kSurfaces) {
            const TestSurface::Calls& calls = s.surface.CallsSoFar();
            const std::string where = MemberName(member.method, member.flags) + " " + s.name;
            EXPECT_EQ(calls.pixelAddress, s.used ? 1 : 0) << where;
            EXPECT_EQ(calls.pitch, s.used ? 1 : 0) << where;
            EXPECT_EQ(calls.other, 0) << where;
            if (s.used) {
                EXPECT_EQ(calls.lastX, s.x) << where;
                EXPECT_EQ(calls.lastY, s.y) << where;
            }
        }
    }
}

TEST(BlendKernels, EmptyRectanglesWriteNothing) {
    const struct {
        int32_t width;
        int32_t height;
    } kEmpty[] = {{6, 0}, {6, -3}, {0, 2}, {-5, 2}, {-1, -1}};
    std::mt19937 random(3);
    for (const auto& [tableName, table] : kTables) {
        for (const MemberId& member : AllMembers()) {
            for (const auto& size : kEmpty) {
                Scene scene = RandomScene(random, member.method, member.flags, 6, 6, 0);
                scene.call.width = size.width;
                scene.call.height = size.height;
                const TestSurface before(*scene.target);
                RunMember(table, scene.call, *scene.target, *scene.source, scene.mask.get(),
                          SharedBlendTables());
                ASSERT_TRUE(FirstDifference(before, *scene.target).empty())
                    << tableName << " " << MemberName(member.method, member.flags) << " drew " << size.width
                    << " x " << size.height;
            }
        }
    }
}

} // namespace
