// The broker library: pointers kept and answered per identifier.
#include "Hostcore.h"
#include "LoadedModule.h"

#include <gtest/gtest.h>

namespace {

// The host's IMainSystem identifier, the one the engines ask for.
constexpr GUID kMainSystemId = {0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x08}};
// Differs from kMainSystemId in the last byte only, so a partial comparison would mix them up.
constexpr GUID kNeighbourId = {0xB995A758, 0xBFB0, 0x4F7A, {0x9F, 0x17, 0xD2, 0x3A, 0x0F, 0xB4, 0x8A, 0x09}};
constexpr GUID kOtherId = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// Never stored by any test, so its answer does not depend on test order.
constexpr GUID kNeverStoredId = {
    0xFEDCBA98, 0x7654, 0x3210, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

class OutsideHostcore : public ::testing::Test {
  protected:
    CLoadedModule module_{"Hostcore.so"};
    SetInterfaceFunction setInterface_ = module_.Export<SetInterfaceFunction>("SetInterface");
    GetInterfaceFunction getInterface_ = module_.Export<GetInterfaceFunction>("GetInterface");
};

TEST_F(OutsideHostcore, AnswersNullBeforeAnythingIsStored) {
    ASSERT_TRUE(setInterface_ && getInterface_);
    EXPECT_EQ(getInterface_(&kNeverStoredId), nullptr);
    int pointer = 0;
    setInterface_(&kOtherId, &pointer);
    EXPECT_EQ(getInterface_(&kNeverStoredId), nullptr);
}

TEST_F(OutsideHostcore, KeepsOnePointerPerIdentifier) {
    ASSERT_TRUE(setInterface_ && getInterface_);
    int mainSystem = 0, neighbour = 0, other = 0, replacement = 0;
    setInterface_(&kMainSystemId, &mainSystem);
    setInterface_(&kNeighbourId, &neighbour);
    setInterface_(&kOtherId, &other);
    EXPECT_EQ(getInterface_(&kMainSystemId), &mainSystem);
    EXPECT_EQ(getInterface_(&kNeighbourId), &neighbour);
    EXPECT_EQ(getInterface_(&kOtherId), &other);

    // A copy of the identifier finds the entry: identifiers are compared by value.
    const GUID copy = kMainSystemId;
    EXPECT_EQ(getInterface_(&copy), &mainSystem);

    setInterface_(&kMainSystemId, &replacement);
    EXPECT_EQ(getInterface_(&kMainSystemId), &replacement);
    EXPECT_EQ(getInterface_(&kNeighbourId), &neighbour);

    setInterface_(&kOtherId, nullptr);
    EXPECT_EQ(getInterface_(&kOtherId), nullptr);
}

TEST_F(OutsideHostcore, NullIdentifierIsIgnored) {
    ASSERT_TRUE(setInterface_ && getInterface_);
    int pointer = 0;
    setInterface_(nullptr, &pointer);
    EXPECT_EQ(getInterface_(nullptr), nullptr);
}

} // namespace
