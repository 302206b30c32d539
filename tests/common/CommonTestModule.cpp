// A library with a "CreateInterface" export answering one test object.
#include "TestModuleIds.h"

namespace {

class CTestObject : public IInterface {
  public:
    int32_t AddRef() override { return kTestObjectMark; }
    int32_t Release() override { return 0; }
} testObject;

} // namespace

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    return iid && *iid == kTestObjectId ? &testObject : nullptr;
}
