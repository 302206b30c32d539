// A LoadDLL library that records its loads and unloads. Its counter is a plain static:
// after a real unload and load it starts from zero again.
#include "TraceLine.h"

namespace {

int loads = 0;

__attribute__((constructor)) void OnLoad() {
    AppendTraceLine("HOST_TEST_TRACE", "%s load %d", COUNTING_LIBRARY_NAME, ++loads);
}
__attribute__((destructor)) void OnUnload() {
    AppendTraceLine("HOST_TEST_TRACE", "%s unload", COUNTING_LIBRARY_NAME);
}

} // namespace
