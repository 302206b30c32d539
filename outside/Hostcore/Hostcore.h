// The broker library's exports: interface pointers kept by identifier for libraries
// that are not handed the host's pointer directly.
#pragma once

#include "Interface.h"

// Stores `pointer` under `iid` (replacing an earlier one); a null identifier is ignored.
using SetInterfaceFunction = void (*)(const GUID* iid, void* pointer);
// The pointer last stored under `iid`, or null. Borrowed: callers never release it.
using GetInterfaceFunction = void* (*)(const GUID* iid);
