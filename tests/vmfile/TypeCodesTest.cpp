// The type codes: the closed set, the groups and the derived forms.
#include "TypeCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Holds the vmtype functions to tables of literal codes, so a changed number or group fails here.
// The tests cover membership in the code set, the mapping between a base and its array and
// reference forms in both directions, and the groups with their slot counts.
TEST(VmFileTypeCodes, EveryCodeOfTheSetIsInTheNameTable) {
    std::set<int32_t> codes;
    for (const SVMTypeName& type : kVMTypeNames) codes.insert(type.code);
    // Runs past both ends, from -1 to 64, so gaps between the codes are checked as well as the
    // codes.
    for (int32_t code = -1; code <= 64; ++code) EXPECT_EQ(vmtype::IsTypeCode(code), codes.count(code) == 1) << code;
    EXPECT_EQ(codes.size(), 30u);
}

TEST(VmFileTypeCodes, DerivedFormsOfEveryBase) {
    struct SForms {
        int32_t base, array, reference, referenceToArray;
    };
    // Bases 10 to 13 step by 4: 10 gives 14, 18 and 22. Bases 27, 47 and 55 have their forms at
    // +3, +4 and +5.
    const SForms kForms[] = {{10, 14, 18, 22}, {11, 15, 19, 23}, {12, 16, 20, 24}, {13, 17, 21, 25},
                             {27, 30, 31, 32}, {47, 50, 51, 52}, {55, 58, 59, 60}};
    for (const SForms& f : kForms) {
        EXPECT_EQ(vmtype::ArrayOf(f.base), f.array);
        EXPECT_EQ(vmtype::RefOf(f.base), f.reference);
        EXPECT_EQ(vmtype::RefArrayOf(f.base), f.referenceToArray);
        EXPECT_EQ(vmtype::ElementOf(f.array), f.base);
        EXPECT_EQ(vmtype::ElementOf(f.referenceToArray), f.base);
        EXPECT_EQ(vmtype::ReferentOf(f.reference), f.base);
        // A reference to an array is undone in two ways: for 22, ReferentOf gives the array 14 and
        // ElementOf the base 10. Where no such form exists the answer is -1.
        EXPECT_EQ(vmtype::ReferentOf(f.referenceToArray), f.array);
        EXPECT_TRUE(vmtype::IsArrayCode(f.array));
        EXPECT_TRUE(vmtype::IsRefArrayCode(f.referenceToArray));
        EXPECT_EQ(vmtype::ElementOf(f.base), -1);
    }
    EXPECT_EQ(vmtype::ArrayOf(26), -1);
}

// Groups may overlap: 18 is both a page code and a scalar reference, and 32 both a page code and a
// page reference.
TEST(VmFileTypeCodes, Groups) {
    for (int32_t code : {0, 10, 11, 27, 47, 55}) {
        EXPECT_TRUE(vmtype::IsValueCode(code)) << code;
        EXPECT_FALSE(vmtype::IsPageCode(code)) << code;
    }
    for (int32_t code : {12, 13, 14, 17, 18, 25, 30, 31, 32, 50, 51, 52, 58, 59, 60}) EXPECT_TRUE(vmtype::IsPageCode(code)) << code;
    // Scalar references take two slots; references to strings, structures and arrays one.
    for (int32_t code : {18, 19, 31, 51, 59}) {
        EXPECT_TRUE(vmtype::IsScalarRefCode(code)) << code;
        EXPECT_EQ(vmtype::SlotCount(code), 2) << code;
    }
    for (int32_t code : {20, 21, 22, 25, 32, 52, 60}) {
        EXPECT_TRUE(vmtype::IsPageRefCode(code)) << code;
        EXPECT_EQ(vmtype::SlotCount(code), 1) << code;
    }
    // 26 is a library parameter, never the code of a slot; 28 and 61 are no codes at all.
    for (int32_t code : {26, 28, 61}) {
        EXPECT_FALSE(vmtype::IsSlotCode(code)) << code;
        EXPECT_FALSE(vmtype::IsPageCode(code)) << code;
        EXPECT_FALSE(vmtype::IsValueCode(code)) << code;
    }
}

} // namespace
