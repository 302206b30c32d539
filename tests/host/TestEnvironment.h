// Small helpers the host's tests share: a scratch folder, files, the message-box log.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder below the test's working folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::current_path() / "host_scratch_XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The lines of a text file (the message-box log or a trace), without line ends.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Points the message-box log at a file of the scratch folder while it lives.
class MessageBoxLog {
  public:
    explicit MessageBoxLog(const ScratchFolder& folder) : path_(folder.Path() / "msgbox.log") {
        setenv("ORBISK_MSGBOX_LOG", path_.c_str(), 1);
    }
    ~MessageBoxLog() { unsetenv("ORBISK_MSGBOX_LOG"); }
    std::vector<std::string> Lines() const { return ReadLines(path_); }

  private:
    std::filesystem::path path_;
};
