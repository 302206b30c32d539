// A debug plug-in for the host's tests, copied by each test under the names it needs. It
// answers its file's base name as its menu text and traces every call of the host
// ("<name> load", "create", "init window=W system=S", "command", "term", "unload").
// Environment lists of names choose what a copy does:
//   HOST_PLUGIN_NULL_CREATE  CreatePlugin answers null ("b"), or from its n-th call on ("b@2")
//   HOST_PLUGIN_INIT_FAIL    Init answers false
//   HOST_PLUGIN_POST_<name>  commands (WM_COMMAND wParams) that the copy's n-th Init posts,
//                            as the menu would: the n-th ';' group of ',' separated numbers
#include "IDebugPlugin.h"
#include "IMainSystem.h"
#include "PluginTrace.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace {

using plugin_test::Name;
using plugin_test::Trace;

// Whether the list in `variable` names this copy; "name@n" names it from its n-th count on.
bool Listed(const char* variable, int count) {
    const char* list = std::getenv(variable);
    if (!list) return false;
    const std::string name = Name();
    std::string text = list;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t at = entry.find('@');
        if (entry.substr(0, at) == name &&
            (at == std::string::npos || count >= std::atoi(entry.c_str() + at + 1)))
            return true;
        start = end + 1;
    }
    return false;
}

void PostCommands(int init) {
    const std::string variable = std::string("HOST_PLUGIN_POST_") + Name();
    const char* script = std::getenv(variable.c_str());
    if (!script) return;
    std::string groups = script;
    size_t start = 0;
    for (int group = 1; group < init && start != std::string::npos; ++group) {
        start = groups.find(';', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return;
    const std::string commands = groups.substr(start, groups.find(';', start) - start);
    for (size_t at = 0; at < commands.size();) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = 0x0111; // WM_COMMAND
        event.user.data1 =
            reinterpret_cast<void*>(static_cast<uintptr_t>(std::strtoul(commands.c_str() + at, nullptr, 10)));
        SDL_PushEvent(&event);
        const size_t comma = commands.find(',', at);
        at = comma == std::string::npos ? commands.size() : comma + 1;
    }
}

class TracingPlugin : public IDebugPlugin {
  public:
    bool Init(IPomelDebug* debug) override {
        const bool window = debug && debug->GetHWND();
        const bool system = debug && debug->GetInterface(&IID_IMainSystem);
        AppendTraceLine("HOST_PLUGIN_TRACE", "%s init window=%d system=%d", Name(), window ? 1 : 0,
                        system ? 1 : 0);
        PostCommands(plugin_test::NextCount("INIT"));
        return !Listed("HOST_PLUGIN_INIT_FAIL", 1);
    }
    bool OnCommand() override {
        Trace("command");
        return true;
    }
    void Term() override { Trace("term"); }
    const char* GetName() override { return Name(); }
};

TracingPlugin plugin;

__attribute__((constructor)) void OnLoad() {
    Trace("load");
}
__attribute__((destructor)) void OnUnload() {
    Trace("unload");
}

} // namespace

ORBISK_EXPORT IDebugPlugin* CreatePlugin() {
    Trace("create");
    return Listed("HOST_PLUGIN_NULL_CREATE", plugin_test::NextCount("CREATE")) ? nullptr : &plugin;
}
