// The archive loader library's export: a new, closed archive per request.
#include "Archive.h"

#include <new>
#include <type_traits>

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IVRCArchive)) return nullptr;
    return new (std::nothrow) CArchive;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
