// Loading, finding and unloading modules named the Windows way.
#include "Module.h"

#include "FilePath.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using ProbeFunction = int32_t (*)();

// Checks that modules asked for by Windows-style names are found as Linux shared libraries, and
// that loading and freeing balance. LoadModule gives a handle, FindExport looks up functions
// through it, and FindLoadedModule finds a library that is already loaded. Two probe libraries
// share their export names but return different numbers, which shows whose code a call reached.
// The tests free what they load, because a leftover load in the same process would upset a later
// check that nothing is loaded.
std::string ProbeFolderSystemPath() {
    return platform::ToSystemPath(PLATFORM_PROBE_DIR);
}

int32_t Call(platform::ModuleHandle module, const char* name) {
    auto function = reinterpret_cast<ProbeFunction>(platform::FindExport(module, name));
    // Neither probe returns -1, so a missing export fails the comparison instead of calling
    // through null.
    return function ? function() : -1;
}

TEST(PlatformModule, MapsWindowsNames) {
    // The dot in v1.2 belongs to the folder, so that Tamsel counts as having no extension and gets
    // .so; .ykb is kept as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"Tamsel", "Tamsel.so"},
        {"Tamsel.dll", "Tamsel.so"},
        {"Tamsel.DLL", "Tamsel.so"},
        {"Tamsel.so", "Tamsel.so"},
        {"Plugin.ykb", "Plugin.ykb"},
        {"lib\\Tamsel.Dll", "lib\\Tamsel.so"},
        {"v1.2\\Tamsel", "v1.2\\Tamsel.so"},
    };
    for (const auto& [name, mapped] : cases)
        EXPECT_EQ(platform::ToModuleFileName(name), mapped) << name;
}

TEST(PlatformModule, SameExportNamesStayApart) {
    platform::ModuleHandle a = platform::LoadModule(ProbeFolderSystemPath() + "\\platformprobea.DLL");
    platform::ModuleHandle b = platform::LoadModule(ProbeFolderSystemPath() + "\\PLATFORMPROBEB");
    ASSERT_NE(a, nullptr) << platform::LastModuleError();
    ASSERT_NE(b, nullptr) << platform::LastModuleError();
    EXPECT_NE(a, b);
    EXPECT_EQ(Call(a, "ProbeIdentity"), 1);
    EXPECT_EQ(Call(b, "ProbeIdentity"), 2);
    EXPECT_EQ(Call(a, "ProbeAskIdentity"), 10);
    // The probe calls ProbeIdentity by its shared name. If that call were bound to the first
    // library loaded, this would give 10 instead of 20.
    EXPECT_EQ(Call(b, "ProbeAskIdentity"), 20);
    EXPECT_EQ(platform::FindExport(a, "NoSuchExport"), nullptr);
    EXPECT_EQ(platform::FindExport(nullptr, "ProbeIdentity"), nullptr);
    platform::FreeModule(a);
    platform::FreeModule(b);
}

TEST(PlatformModule, FindsLoadedModulesWithoutAddingALoad) {
    // Holds as long as no earlier test in the process has left this library loaded.
    EXPECT_EQ(platform::FindLoadedModule("PlatformProbeA"), nullptr);
    platform::ModuleHandle loaded = platform::LoadModule(ProbeFolderSystemPath() + "\\PlatformProbeA.dll");
    ASSERT_NE(loaded, nullptr) << platform::LastModuleError();
    for (const char* name :
         {"PlatformProbeA", "PLATFORMPROBEA.DLL", "PlatformProbeA.so", "some\\folder\\platformprobea.dll"})
        EXPECT_EQ(platform::FindLoadedModule(name), loaded) << name;
    // PlatformProbe is just the beginning of a loaded name, and PlatformProbeB is not loaded here,
    // so neither may match.
    EXPECT_EQ(platform::FindLoadedModule("PlatformProbe"), nullptr);
    EXPECT_EQ(platform::FindLoadedModule("PlatformProbeB"), nullptr);
    // The one load taken above is the only one: dropping it unloads the library.
    platform::FreeModule(loaded);
    EXPECT_EQ(platform::FindLoadedModule("PlatformProbeA"), nullptr);
}

TEST(PlatformModule, BareNamesUseTheRunPath) {
    platform::ModuleHandle module = platform::LoadModule("PlatformProbeB.dll");
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    EXPECT_EQ(Call(module, "ProbeIdentity"), 2);
    EXPECT_EQ(platform::FindLoadedModule("platformprobeb"), module);
    platform::FreeModule(module);
}

TEST(PlatformModule, MissingModuleIsReported) {
    EXPECT_EQ(platform::LoadModule(ProbeFolderSystemPath() + "\\NoSuchModule.dll"), nullptr);
    // The message has to name the mapped file, ending in .so, not the .dll that was asked for.
    EXPECT_NE(platform::LastModuleError().find("NoSuchModule.so"), std::string::npos)
        << platform::LastModuleError();
    EXPECT_EQ(platform::LoadModule("NoSuchModule"), nullptr);
    EXPECT_FALSE(platform::LastModuleError().empty());
}

} // namespace
