// The harness of the export tests: the real Tamsel.so loaded as the host loads it, on the
// fake host and VM, with its exports called as C functions.
#pragma once

#include "EngineModules.h"
#include "FakeHost.h"
#include "LoadedModule.h"
#include "MessageBoxLog.h"
#include "TamselExports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#define EXPORT(name) tamsel->Export<decltype(&::name)>(#name)

// A message-box log line: caption, tab, the text with its line breaks written as \n.
inline std::string LogLine(const std::string& caption, std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return caption + "\t" + text;
}

class TamselTest : public ::testing::Test {
  public:
    // Loads the outside libraries (less `leftOut`) and then the engine.
    void Load(const std::vector<std::string>& leftOut = {}) {
        modules = std::make_unique<EngineModules>(host, leftOut);
        tamsel = std::make_unique<CLoadedModule>("Tamsel.so");
    }
    bool Start(int32_t memoryMB = 16) { return EXPORT(Init)(&host, memoryMB); }
    // The end of the run and the unload, as the host does them.
    void EndRun() {
        host.callbacks.ReleaseCallbacks();
        tamsel.reset();
        modules.reset();
    }
    void TearDown() override {
        EndRun();
        EXPECT_TRUE(host.AllReferencesReturned())
            << "main surface " << host.mainSurface.references << ", key state " << host.keyState.references
            << ", video memory " << host.videoMemory.references;
    }

    MessageBoxLog boxes;
    FakeHost host;
    std::unique_ptr<EngineModules> modules;
    std::unique_ptr<CLoadedModule> tamsel;
};
