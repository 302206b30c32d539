// The Flash decoder library's export: a new decoder per request.
#include "FlashMemberDecoder.h"

#include <new>
#include <type_traits>

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IDecodeMZF)) return nullptr;
    return new (std::nothrow) CFlashMemberDecoder;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
