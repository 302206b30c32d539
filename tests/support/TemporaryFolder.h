// A fresh folder below the system's temporary folder, removed with all it holds at the end.
#pragma once

#include <string>
#include <string_view>

class TemporaryFolder {
  public:
    // The folder's name starts with `namePrefix`, so that a leftover one tells who made it.
    explicit TemporaryFolder(std::string_view namePrefix = "orbisk-test");
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    // Linux path of the folder, symbolic links resolved.
    const std::string& Path() const { return path_; }
    // Linux path of an entry below it; the folder itself for an empty name.
    std::string Path(std::string_view relative) const;

    // Writes a file below the folder (folders above it are made); a failure fails the test.
    void WriteFile(std::string_view relative, std::string_view bytes) const;
    // The bytes of a file below the folder; empty when it cannot be read.
    std::string ReadFile(std::string_view relative) const;

  private:
    std::string path_;
};
