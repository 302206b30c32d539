// The exports that add motion keys to a part's lists and sounds to the motion.
#include "TheEngine.h"

namespace {

// The CG keys end one past their last CG; a wide count wraps instead of overflowing.
int32_t EndOfCGRun(int32_t first, int32_t count) {
    // Unsigned addition wraps by definition, where signed overflow would be undefined. First 100
    // and count 5 give 105, for CGs 100 to 104; 2147483647 and 1 give -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(count));
}

} // namespace

// The position is split into one key per axis over the same interval. Each key is ordered begin
// value, end value, begin time, end time, unlike the parameters: from (10, 20) to (110, 220) over
// 0 to 500 adds {10, 110, 0, 500} to X and {20, 220, 0, 500} to Y.
ORBISK_EXPORT void AddMotionPos(int32_t PartsNumber, int32_t BeginX, int32_t BeginY, int32_t EndX, int32_t EndY,
                                int32_t BeginTime, int32_t EndTime) {
    ChangePart(PartsNumber, [&](CParts& part) {
        part.Keys.X.Add({BeginX, EndX, BeginTime, EndTime});
        part.Keys.Y.Add({BeginY, EndY, BeginTime, EndTime});
    });
}

ORBISK_EXPORT void AddMotionAlpha(int32_t PartsNumber, int32_t BeginAlpha, int32_t EndAlpha, int32_t BeginTime,
                                  int32_t EndTime) {
    // Neither the alpha range nor the order of the two times is checked here; the key is handed to
    // the list as given.
    ChangePart(PartsNumber, [&](CParts& part) { part.Keys.Alpha.Add({BeginAlpha, EndAlpha, BeginTime, EndTime}); });
}

ORBISK_EXPORT void AddMotionCG(int32_t PartsNumber, int32_t BeginCGNumber, int32_t NumberOfCG, int32_t BeginTime,
                               int32_t EndTime) {
    ChangePart(PartsNumber, [&](CParts& part) {
        // The key's second value is an end and not a count, hence the conversion.
        part.Keys.CG.Add({BeginCGNumber, EndOfCGRun(BeginCGNumber, NumberOfCG), BeginTime, EndTime});
    });
}

ORBISK_EXPORT void AddMotionHGaugeRate(int32_t PartsNumber, int32_t BeginNumerator, int32_t BeginDenominator,
                                       int32_t EndNumerator, int32_t EndDenominator, int32_t BeginTime,
                                       int32_t EndTime) {
    // The rate is kept as two lists, so both keys must be added together with the same times. From
    // 0/100 to 50/100, the numerator key runs from 0 to 50 and the denominator key holds 100 at
    // both ends.
    ChangePart(PartsNumber, [&](CParts& part) {
        part.Keys.HGaugeNumerator.Add({BeginNumerator, EndNumerator, BeginTime, EndTime});
        part.Keys.HGaugeDenominator.Add({BeginDenominator, EndDenominator, BeginTime, EndTime});
    });
}

ORBISK_EXPORT void AddMotionVGaugeRate(int32_t PartsNumber, int32_t BeginNumerator, int32_t BeginDenominator,
                                       int32_t EndNumerator, int32_t EndDenominator, int32_t BeginTime,
                                       int32_t EndTime) {
    // The vertical gauge has lists of its own, so its keys do not mix with the horizontal ones of
    // the same part.
    ChangePart(PartsNumber, [&](CParts& part) {
        part.Keys.VGaugeNumerator.Add({BeginNumerator, EndNumerator, BeginTime, EndTime});
        part.Keys.VGaugeDenominator.Add({BeginDenominator, EndDenominator, BeginTime, EndTime});
    });
}

ORBISK_EXPORT void AddMotionNumeralNumber(int32_t PartsNumber, int32_t BeginNumber, int32_t EndNumber,
                                          int32_t BeginTime, int32_t EndTime) {
    ChangePart(PartsNumber,
               [&](CParts& part) { part.Keys.NumeralNumber.Add({BeginNumber, EndNumber, BeginTime, EndTime}); });
}

// The second argument is pasted in as a member of part.Keys. It has to name a list whose keys take
// floats: braces forbid narrowing, so an integer key would not compile.
#define LORROW_FLOAT_KEY_ADDER(exportName, list)                                                           \
    ORBISK_EXPORT void exportName(int32_t PartsNumber, float Begin, float End, int32_t BeginTime,          \
                                  int32_t EndTime) {                                                      \
        ChangePart(PartsNumber, [&](CParts& part) { part.Keys.list.Add({Begin, End, BeginTime, EndTime}); }); \
    }

// Defines the export AddMotionMagX, which adds to part.Keys.MagX. The first argument is the
// exported name itself, so changing it breaks callers that look it up.
LORROW_FLOAT_KEY_ADDER(AddMotionMagX, MagX)
LORROW_FLOAT_KEY_ADDER(AddMotionMagY, MagY)
LORROW_FLOAT_KEY_ADDER(AddMotionRotateX, RotateX)
LORROW_FLOAT_KEY_ADDER(AddMotionRotateY, RotateY)
LORROW_FLOAT_KEY_ADDER(AddMotionRotateZ, RotateZ)

// The amplitude fades from the given size to 0 over the interval.
ORBISK_EXPORT void AddMotionVibrationSize(int32_t PartsNumber, int32_t BeginWidth, int32_t BeginHeight,
                                          int32_t BeginTime, int32_t EndTime) {
    // The end value is fixed at 0, so a size of 8 by 6 over 0 to 400 adds {8, 0, 0, 400} and {6,
    // 0, 0, 400}.
    ChangePart(PartsNumber, [&](CParts& part) {
        part.Keys.VibrationWidth.Add({BeginWidth, 0, BeginTime, EndTime});
        part.Keys.VibrationHeight.Add({BeginHeight, 0, BeginTime, EndTime});
    });
}

ORBISK_EXPORT void AddMotionSound(int32_t SoundNumber, int32_t BeginTime) {
    // Sounds belong to the whole motion and not to a part, so they go to the parts list; without
    // one the call is dropped.
    if (CPartsList* parts = TheEngine().Parts()) parts->AddMotionSound(SoundNumber, BeginTime);
}
