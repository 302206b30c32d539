// A LoadDLL library that records its loads and unloads. Its counter is a plain static:
// after a real unload and load it starts from zero again.
#include "TestTrace.h"

namespace {

int loads = 0;

__attribute__((constructor)) void OnLoad() {
    TestTrace("%s load %d", COUNTING_LIBRARY_NAME, ++loads);
}
__attribute__((destructor)) void OnUnload() {
    TestTrace("%s unload", COUNTING_LIBRARY_NAME);
}

} // namespace
