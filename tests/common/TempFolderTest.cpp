// The common tests' fixture: a fresh current folder, headless, with a message-box log.
// The log file lies beside the test folder, so the folder holds only what a test makes.
#include "TempFolderTest.h"

#include "FileContents.h"
#include "FilePath.h"

#include <filesystem>

namespace fs = std::filesystem;

void TempFolderTest::SetUp() {
    ASSERT_FALSE(root_.Path().empty());
    folder_ = root_.Path("work");
    fs::create_directory(folder_);
    oldFolder_ = fs::current_path().string();
    fs::current_path(folder_);
    environment_.Set("ORBISK_HEADLESS", "1");
}

void TempFolderTest::TearDown() {
    fs::current_path(oldFolder_);
}

std::string TempFolderTest::HostPath(std::string_view relative) const {
    return relative.empty() ? folder_ : folder_ + "/" + std::string(relative);
}

std::string TempFolderTest::SystemPath(std::string_view relative) const {
    return platform::ToSystemPath(HostPath(relative));
}

void TempFolderTest::WriteBytes(std::string_view relative, std::string_view bytes) const {
    WriteFileBytes(HostPath(relative), bytes);
}

std::optional<std::string> TempFolderTest::ReadBytes(std::string_view relative) const {
    return ReadFileIfPresent(HostPath(relative));
}

bool TempFolderTest::Exists(std::string_view relative) const {
    return fs::exists(HostPath(relative));
}
