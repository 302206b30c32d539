// A fresh folder below the system's temporary folder, removed with all it holds at the end.
#include "TemporaryFolder.h"

#include "FileContents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Makes a uniquely named folder in the constructor and deletes it in the destructor, with file
// access by relative name in between. path_ is set only once the folder exists, and the destructor
// relies on that.
TemporaryFolder::TemporaryFolder(std::string_view namePrefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = (base / (std::string(namePrefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    if (error || !mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
        return;
    }
    std::filesystem::path resolved = std::filesystem::canonical(pattern, error);
    path_ = error ? pattern : resolved.string();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // An empty path_ means no folder was made, so there is nothing to remove.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Path(std::string_view relative) const {
    return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

void TemporaryFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
    WriteFileBytes(Path(relative), bytes);
}

std::string TemporaryFolder::ReadFile(std::string_view relative) const {
    return ReadFileBytes(Path(relative));
}
