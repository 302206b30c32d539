// A tiny module built twice with a different PROBE_IDENTITY: both export the same names.
#include "Interface.h"

#include <cstdint>

ORBISK_EXPORT int32_t ProbeIdentity() {
    return PROBE_IDENTITY;
}

// Calls the export by its shared name: each copy must reach its own.
ORBISK_EXPORT int32_t ProbeAskIdentity() {
    return ProbeIdentity() * 10;
}
