// The view-transition library's export: a software or a GPU transition per request.
#include "CrossFade.h"
#include "CrossFadeD3D.h"

#include <new>
#include <type_traits>

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid) return nullptr;
    if (IsEqualGuid(*iid, IID_IViewTransition)) return new (std::nothrow) CCrossFade;
    if (IsEqualGuid(*iid, IID_IViewTransitionD3D)) return new (std::nothrow) CCrossFadeD3D;
    return nullptr;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
