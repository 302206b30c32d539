// Files of the build's bin folder (named by ORBISK_BIN_DIR) that the tests run or load.
#include "BuiltFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string BuiltFilePath(std::string_view fileName) {
    const char* binFolder = std::getenv("ORBISK_BIN_DIR");
    if (!binFolder) {
        ADD_FAILURE() << "ORBISK_BIN_DIR is not set";
        return {};
    }
    return std::string(binFolder) + "/" + std::string(fileName);
}
