// The entry of Orbisk: build the one system, start it up and run the game.
#include "CMainSystem.h"
#include "CommandLine.h"

#include "MessageBox.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (platform::IsHeadless()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::string commandLine = JoinArguments(std::vector<std::string>(argv + 1, argv + argc));
    CMainSystem system;
    if (!system.Init(commandLine)) {
        system.Shutdown();
        return -1;
    }
    return system.Run();
}
