// A ".ykb" library without the export "CreatePlugin": it only traces its load and unload.
#include "PluginTrace.h"

namespace {
__attribute__((constructor)) void OnLoad() {
    plugin_test::Trace("load");
}
__attribute__((destructor)) void OnUnload() {
    plugin_test::Trace("unload");
}
} // namespace
