// CreateInterfaceFromModule against small libraries loaded by the test.
#include "InterfaceFromModule.h"
#include "FilePath.h"
#include "Module.h"
#include "TestModuleIds.h"

#include <gtest/gtest.h>

namespace {

// Loads small libraries from the test module folder, then asks for an object by module name and
// id, so the lookup is checked against what the process has already loaded. Load supplies the
// handle, the test makes its requests, and FreeModule comes last because the object belongs to the
// library. The order matters: the same request gives null before the load.
class CommonInterfaceFromModule : public testing::Test {
  protected:
    static platform::ModuleHandle Load(const char* fileName) {
        return platform::LoadModule(
            platform::ToSystemPath(std::string(COMMON_TEST_MODULE_DIR "/") + fileName));
    }
};

TEST_F(CommonInterfaceFromModule, AsksTheLoadedLibraryForTheObject) {
    EXPECT_EQ(CreateInterfaceFromModule("CommonTestModule", &kTestObjectId), nullptr); // not loaded yet
    platform::ModuleHandle module = Load("CommonTestModule.so");
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    // The file on disk ends in .so, yet it has to answer to the bare name, to a .dll ending and to
    // other letter case.
    for (const char* name : {"CommonTestModule", "CommonTestModule.dll", "commontestmodule.DLL"}) {
        IInterface* object = CreateInterfaceFromModule(name, &kTestObjectId);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->AddRef(), kTestObjectMark);
    }
    const GUID other = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    // The module is loaded and has the export, so this null comes from the unknown id alone.
    EXPECT_EQ(CreateInterfaceFromModule("CommonTestModule", &other), nullptr);
    EXPECT_EQ(CreateInterfaceFromModule(nullptr, &kTestObjectId), nullptr);
    platform::FreeModule(module);
}

TEST_F(CommonInterfaceFromModule, ALibraryWithoutTheExportGivesNull) {
    platform::ModuleHandle module = Load("CommonTestModuleWithoutExport.so");
    ASSERT_NE(module, nullptr) << platform::LastModuleError();
    EXPECT_EQ(CreateInterfaceFromModule("CommonTestModuleWithoutExport", &kTestObjectId), nullptr);
    platform::FreeModule(module);
}

} // namespace
