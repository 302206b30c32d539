// The draw plug-in manager: one registry per process, its parts, registration and reset.
#include "IDrawPlugin.h"
#include "OutsideInterface.h"
#include "SlotCall.h"

#include <gtest/gtest.h>

namespace {

// The tests check that Farrowmede.so hands out one shared manager, which keeps a table from GUID
// to object address. Its own updater and drawer are found through the same lookup as registered
// objects. Each create adds a holder, and the table lasts until the last holder releases. The two
// GUIDs here are only keys for the tests to register under.
constexpr GUID kSurfaceLookup = {
    0x631954D8, 0x253C, 0x4CD6, {0x88, 0xB2, 0x3A, 0xAB, 0x75, 0x92, 0x3B, 0x64}};
constexpr GUID kSurfaceLookup2 = {
    0x2398ED25, 0x3BEC, 0x4985, {0xA8, 0xCA, 0xDD, 0x83, 0x49, 0x75, 0x47, 0x26}};

TEST(OutsideFarrowmede, EveryRequestAnswersTheSameManagerWithItsParts) {
    COutsideObject<IDrawPluginManager> manager("Farrowmede.so", IID_IDrawPluginManager);
    IInterface* again = manager.Create()(&IID_IDrawPluginManager);
    EXPECT_EQ(again, manager.get());
    // The parts come from the manager's lookup, not from the library's export.
    EXPECT_EQ(manager.Create()(&IID_IDrawPluginUpdater), nullptr);
    EXPECT_EQ(manager.Create()(nullptr), nullptr);

    auto* updater =
        static_cast<IDrawPluginUpdater*>(CallSlot<void*>(manager.get(), 2, &IID_IDrawPluginUpdater));
    ASSERT_NE(updater, nullptr);
    CallSlot<void>(updater, 2); // nothing to step, nothing to fail
    EXPECT_NE(CallSlot<void*>(manager.get(), 2, &IID_IDrawPluginDrawer), nullptr);
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup), nullptr);
    EXPECT_EQ(manager->GetInterface(nullptr), nullptr);
    // Balances the second create above.
    again->Release();
}

TEST(OutsideFarrowmede, RegisteredObjectsAreFoundUntilTheLastHolderLetsGo) {
    // The module is loaded directly, without the holder object, so that the test controls every
    // reference itself.
    CLoadedModule module("Farrowmede.so");
    auto create = module.Export<CreateInterfaceFunction>("CreateInterface");
    ASSERT_NE(create, nullptr);
    // Plain ints serve as the registered objects: only their addresses are compared, and
    // registering must not call into them.
    int lookup = 0, other = 0, sink = 0;
    auto* manager = static_cast<IDrawPluginManager*>(create(&IID_IDrawPluginManager));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(CallSlot<bool>(manager, 3, &kSurfaceLookup, static_cast<void*>(&lookup)));
    EXPECT_TRUE(manager->RegisterInterface(&kSurfaceLookup2, &sink));
    EXPECT_FALSE(manager->RegisterInterface(nullptr, &sink));
    EXPECT_FALSE(manager->RegisterInterface(&kSurfaceLookup, nullptr));
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup), &lookup);
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup2), &sink);

    // A second holder sees the same registry; registering again replaces.
    auto* second = static_cast<IDrawPluginManager*>(create(&IID_IDrawPluginManager));
    EXPECT_TRUE(second->RegisterInterface(&kSurfaceLookup, &other));
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup), &other);
    // Two creates made the count 2, so one holder is left and the table must stay.
    EXPECT_EQ(second->Release(), 1);
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup2), &sink);

    // The run that filed them is over: the next run starts empty.
    EXPECT_EQ(manager->Release(), 0);
    EXPECT_EQ(manager->Release(), 0); // one release too many changes nothing
    // The library has stayed loaded, so an empty table here comes from the last release and not
    // from a fresh load.
    manager = static_cast<IDrawPluginManager*>(create(&IID_IDrawPluginManager));
    EXPECT_EQ(manager->GetInterface(&kSurfaceLookup), nullptr);
    // The manager's own parts are there again without being registered.
    EXPECT_NE(manager->GetInterface(&IID_IDrawPluginUpdater), nullptr);
    EXPECT_EQ(manager->Release(), 0);
}

} // namespace
