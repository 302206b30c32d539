// The engine state lives from the library's load to its unload.
#include "TheEngine.h"

namespace {
LorrowEngine engine;
}

LorrowEngine& TheEngine() {
    return engine;
}
