// The OBD archive manager library: a manager that holds no data file, so its users fall
// back to their own empty file.
#include "IOBDFile.h"

#include <new>
#include <type_traits>

#include "RefCounted.h"

namespace {

class COBDFileManager final : public CRefCounted<IOBDFileManager, COBDFileManager> {
  public:
    IOBDFile* GetFile(int32_t) override { return nullptr; }
};

} // namespace

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IOBDFileManager)) return nullptr;
    return new (std::nothrow) COBDFileManager;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
