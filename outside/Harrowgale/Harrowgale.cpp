// The view-transition library's export: a software transition per request.
#include "CrossFade.h"

#include <new>
#include <type_traits>

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IViewTransition)) return nullptr;
    return new (std::nothrow) CCrossFade;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
