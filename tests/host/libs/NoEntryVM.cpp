// A VM library without the "GetInterface" export.
#include "Interface.h"

ORBISK_EXPORT int NotTheEntry() {
    return 0;
}
