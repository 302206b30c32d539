// The compression library of the build, loaded into the test process.
#include "CompressionLibrary.h"

#include "BuiltFiles.h"
#include "FilePath.h"
#include "Module.h"

#include <gtest/gtest.h>

#include <string>

void LoadCompressionLibrary() {
    static const bool loaded = [] {
        const std::string path = BuiltFilePath("Sablewick.so");
        return !path.empty() && platform::LoadModule(platform::ToSystemPath(path)) != nullptr;
    }();
    ASSERT_TRUE(loaded) << "bin/Sablewick.so could not be loaded";
}
