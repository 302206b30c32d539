// Test helper: one of the built shared libraries, loaded from $ORBISK_BIN_DIR.
#pragma once

#include "BuiltFiles.h"
#include "platform/FilePath.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <string>

class CLoadedModule {
  public:
    explicit CLoadedModule(const char* fileName) {
        const std::string path = BuiltFilePath(fileName);
        if (path.empty()) return;
        handle_ = platform::LoadModule(platform::ToSystemPath(path));
        if (!handle_) ADD_FAILURE() << fileName << ": " << platform::LastModuleError();
    }
    CLoadedModule(const CLoadedModule&) = delete;
    CLoadedModule& operator=(const CLoadedModule&) = delete;
    ~CLoadedModule() {
        if (handle_) platform::FreeModule(handle_);
    }

    // The export cast to its function type; null (and a test failure) when missing.
    template <class Function> Function Export(const char* name) const {
        void* address = handle_ ? platform::FindExport(handle_, name) : nullptr;
        if (!address) ADD_FAILURE() << "export " << name << " missing";
        return reinterpret_cast<Function>(address);
    }

  private:
    platform::ModuleHandle handle_ = nullptr;
};
