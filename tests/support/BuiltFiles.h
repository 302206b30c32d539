// Files of the build's bin folder (named by ORBISK_BIN_DIR) that the tests run or load.
#pragma once

#include <string>
#include <string_view>

// The path of `fileName` in the bin folder; empty, and a test failure, when the variable
// is not set.
std::string BuiltFilePath(std::string_view fileName);
// The bin folder itself, as the variable names it; empty, and a test failure, when it is not set.
std::string BuiltFilesFolder();
