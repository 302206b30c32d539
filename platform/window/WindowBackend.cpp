// The table of window backends, chosen by name.
#include "WindowBackends.h"

#include "MessageBox.h"

namespace platform {

namespace {

// Pairs each backend name with a factory function; CreateWindowBackend scans the pairs in order
// and calls just the matching factory.
struct BackendRow {
    std::string_view name;
    std::unique_ptr<WindowBackend> (*create)();
};

constexpr BackendRow kBackends[] = {
    {"sdl", CreateSdlWindowBackend},
    {"headless", CreateHeadlessWindowBackend},
};

} // namespace

std::unique_ptr<WindowBackend> CreateWindowBackend(std::string_view name) {
    for (const BackendRow& row : kBackends)
        if (row.name == name) return row.create();
    return nullptr;
}

// Both strings must match a name in kBackends, or CreateWindowBackend returns null for the
// default.
std::string_view DefaultWindowBackendName() {
    return IsHeadless() ? "headless" : "sdl";
}

} // namespace platform
