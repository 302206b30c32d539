// Key lists turned into values at a motion time, and the vibration's noise.
#include "MotionKeyList.h"
#include "Vibration.h"

#include <gtest/gtest.h>

namespace {

// Checks the arithmetic of motion keys without an engine. A key holds a begin value, an end value,
// a begin time and an end time, and Keys puts such keys into a list in the order given. The lists
// are then asked for a value at a time, truncated, as a float or as a CG number. The vibration
// tests use the same lists as amplitudes that scale a table of noise.
IntKeyList Keys(std::initializer_list<MotionKey<int32_t>> keys) {
    IntKeyList list;
    for (const auto& key : keys)
        list.Add(key);
    return list;
}

// Before the first key its begin value holds, and in a gap the end value of the key before it.
// Where keys overlap the earlier one in the list wins: at 150 the key 0 to 100 gives 15, not 500.
// The change is truncated, not the result: 100 - 100 * 1 / 3 is 100 - 33 = 67.
TEST(MotionKeys, IntValuesFollowTheFirstKeyHoldingTheTime) {
    struct Case {
        IntKeyList list;
        int32_t t;
        int32_t value;
    } cases[] = {
        {Keys({{0, 100, 1000, 2000}}), 0, 0},     {Keys({{0, 100, 1000, 2000}}), 1000, 0},
        {Keys({{0, 100, 1000, 2000}}), 1500, 50}, {Keys({{0, 100, 1000, 2000}}), 1999, 99},
        {Keys({{0, 100, 1000, 2000}}), 2000, 100}, {Keys({{0, 100, 1000, 2000}}), 5000, 100},
        {Keys({{100, 0, 0, 3}}), 1, 67},
        {Keys({{0, 10, 0, 100}, {50, 60, 200, 300}}), 150, 10},
        {Keys({{0, 10, 0, 100}, {50, 60, 200, 300}}), 250, 55},
        {Keys({{0, 100, 0, 1000}, {500, 500, 100, 200}}), 150, 15},
        {Keys({{0, 100, 0, 1000}, {500, 500, 100, 200}}), 1200, 500},
        {Keys({{0, 7, 100, 100}}), 99, 0},        {Keys({{0, 7, 100, 100}}), 100, 7},
        {Keys({{0, 7, 100, 50}}), 100, 7},
        {Keys({}), 10, 0},
        // A product beyond 32 bits does not wrap.
        {Keys({{0, 2000000000, 0, 1000000}}), 500000, 1000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list.IntValueAt(c.t), c.value) << "t=" << c.t;
}

// The end number is exclusive: 10 to 14 over 400 shows four CGs for 100 each, so 13 stays from 300
// on and 14 is never reached.
TEST(MotionKeys, CGsTakeEqualSharesAndTheLastOneStays) {
    const IntKeyList list = Keys({{10, 14, 0, 400}});
    for (int32_t t : {0, 99, 100, 199, 200, 299, 300, 399, 400, 1000})
        EXPECT_EQ(list.CGAt(t), 10 + std::min(t, 399) / 100) << t;
    EXPECT_EQ(Keys({}).CGAt(5), 0);
}

TEST(MotionKeys, FloatAndAsFloatValuesInterpolateWithoutTruncation) {
    FloatKeyList magnification;
    magnification.Add({1.0f, 2.0f, 0, 3});
    EXPECT_FLOAT_EQ(magnification.FloatValueAt(1), 1.0f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(magnification.FloatValueAt(3), 2.0f);
    EXPECT_FLOAT_EQ(Keys({{100, 0, 0, 3}}).IntValueAtAsFloat(1), 100.0f - 100.0f / 3.0f);
}

TEST(MotionKeys, SortingAndTheLatestEnd) {
    IntKeyList list = Keys({{5, 6, 300, 400}, {1, 2, 0, 100}, {3, 4, 100, -5}});
    list.SortByBeginTime();
    EXPECT_EQ(list.Keys().front().Begin, 1);
    EXPECT_EQ(list.Keys().back().Begin, 5);
    EXPECT_EQ(list.LatestEndTime(), 400);
    // The latest end never falls below 0, even when every key ends before it.
    EXPECT_EQ(Keys({{0, 0, -10, -5}}).LatestEndTime(), 0);
}

TEST(Vibration, GeneratorsSeededAlikeAgreeAndRefillAtTheFirstNext) {
    MSequenceRandom a, b;
    a.Init(0);
    b.Init(0);
    MSequenceRandom refilled = a;
    refilled.Refill();
    EXPECT_EQ(a.Next(), refilled.Word(0));
    // Brings b level with a, which has already drawn one number.
    b.Next();
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(Vibration, OffsetsScaleTheNoiseByTheAmplitude) {
    VibrationTable x{}, y{};
    BuildVibrationTables(x, y);
    EXPECT_NE(x, y);
    for (float value : x)
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
    EXPECT_EQ(VibrationOffsetAt(Keys({{0, 0, 0, 1000}}), x, 0), 0);
    const IntKeyList amplitude = Keys({{40, 0, 0, 1000}});
    // At time 0 the noise comes from entry 1, not entry 0. Subtracting 0.5 centres the noise on
    // zero, so an amplitude of 40 moves a part by at most 20 either way.
    EXPECT_EQ(VibrationOffsetAt(amplitude, x, 0), static_cast<int32_t>((x[1] - 0.5f) * 40.0f));
    // Negative times use the first step of the noise.
    EXPECT_EQ(VibrationOffsetAt(amplitude, x, -50), static_cast<int32_t>((x[1] - 0.5f) * 40.0f));
    for (int32_t t = 0; t < 1000; t += 7)
        ASSERT_LE(std::abs(VibrationOffsetAt(amplitude, x, t)), 20);
}

} // namespace
