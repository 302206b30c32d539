// The libraries the sprite engine finds among the loaded modules, loaded for one test.
#pragma once

#include "FakeHost.h"
#include "Module.h"

#include <string>
#include <vector>

class EngineModules {
  public:
    // Loads the broker (filing `host` in it as the host) and every outside library the
    // engine binds, less those named in `leftOut` ("Lindeth", ...), and then those named in
    // `added` that the engine finds only when a game loads them ("Sablewick" for the font
    // library).
    explicit EngineModules(FakeHost& host, const std::vector<std::string>& leftOut = {},
                           const std::vector<std::string>& added = {});
    EngineModules(const EngineModules&) = delete;
    EngineModules& operator=(const EngineModules&) = delete;
    // Unloads them, the last loaded first.
    ~EngineModules();

  private:
    std::vector<platform::ModuleHandle> modules_;
};
