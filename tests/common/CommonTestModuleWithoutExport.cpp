// A library that exports something, but no "CreateInterface".
#include "Interface.h"

ORBISK_EXPORT int CreateSomethingElse() {
    return 0;
}
