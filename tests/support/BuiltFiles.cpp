// Files of the build's bin folder (named by ORBISK_BIN_DIR) that the tests run or load.
#include "BuiltFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The variable's value; null, and a test failure, when it is not set.
const char* BinFolderVariable() {
    const char* binFolder = std::getenv("ORBISK_BIN_DIR");
    if (!binFolder) ADD_FAILURE() << "ORBISK_BIN_DIR is not set";
    return binFolder;
}

} // namespace

std::string BuiltFilePath(std::string_view fileName) {
    const char* binFolder = BinFolderVariable();
    if (!binFolder) return {};
    return std::string(binFolder) + "/" + std::string(fileName);
}

std::string BuiltFilesFolder() {
    const char* binFolder = BinFolderVariable();
    return binFolder ? std::string(binFolder) : std::string();
}
