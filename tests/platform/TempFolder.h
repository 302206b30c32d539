// A folder of the test's own below the system's temporary folder, removed afterwards.
#pragma once

#include "FilePath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "platform-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = std::filesystem::canonical(pattern).string();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    // Linux path of the folder or of a name below it.
    const std::string& Path() const { return path_; }
    std::string Path(const std::string& relative) const { return path_ + "/" + relative; }
    // System path (CP932, backslashes) of a name below it.
    std::string SystemPath(const std::string& relativeSystem) const {
        return platform::ToSystemPath(path_) + "\\" + relativeSystem;
    }

    void WriteFile(const std::string& relative, const std::string& content) const {
        std::filesystem::path file = Path(relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    std::string ReadFile(const std::string& relative) const {
        std::ifstream file(Path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

  private:
    std::string path_;
};
