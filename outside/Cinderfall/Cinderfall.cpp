// The GPU library's export: the factory, with one reference for the caller.
#include "Direct3D.h"

#include <new>
#include <type_traits>

ORBISK_EXPORT IDirect3D9* CreateInterface() { return new (std::nothrow) cinderfall::Direct3D; }

static_assert(std::is_same_v<decltype(&CreateInterface), CreateDirect3DFunction>);
