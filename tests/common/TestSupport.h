// Test support: a private temporary folder as the current folder, files made by the
// tests, the message-box log and environment variables set for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

// Sets environment variables for the life of the object (nullopt unsets one), then
// puts the old values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();
    void Set(const char* name, std::optional<std::string> value);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Each test runs in a fresh folder that is the current folder; ORBISK_MSGBOX_LOG points
// at a log file beside it.
class TempFolderTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Linux path of an entry of the test folder.
    std::string HostPath(std::string_view relative) const;
    // The same entry as a system path (CP932, backslashes), absolute.
    std::string SystemPath(std::string_view relative) const;
    // Writes a file below the test folder (folders above it are made).
    void WriteBytes(std::string_view relative, std::string_view bytes) const;
    std::optional<std::string> ReadBytes(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Every message box shown so far, as "caption<TAB>text" in UTF-8.
    std::vector<std::string> MessageBoxLines() const;

    ScopedEnvironment environment_;

private:
    std::string folder_;    // Linux path
    std::string logPath_;   // Linux path
    std::string oldFolder_; // the current folder before the test
};

// Files may grow to `limit` bytes while it lives: a longer write fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Little-endian 32-bit value as 4 bytes of a test file.
std::string Int32Bytes(int32_t value);
