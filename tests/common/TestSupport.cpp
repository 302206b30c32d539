// Test support: temporary folders, test files, message-box log, environment.
#include "TestSupport.h"

#include "FilePath.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Gives a test its own surroundings and puts the old ones back: environment variables, the current
// folder and the file size limit are saved before they change and restored by a destructor or
// TearDown. SetUp makes a root folder with the work folder and the log side by side, and the file
// helpers resolve their names below the work folder. These settings belong to the whole process,
// so tests that use them must not overlap in one process. A variable that did not exist before is
// removed again, not left empty.
ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Set(const char* name, std::optional<std::string> value) {
    // Just the first Set of a name saves the old value. Saving again on a second call would record
    // the test's own value, and the destructor would restore that.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name);
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

void TempFolderTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "orbisk-common-XXXXXX").string();
    // mkdtemp writes the real name over the X characters, so it needs a writable string, and
    // pattern holds the created path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string root = pattern;
    folder_ = root + "/work";
    fs::create_directory(folder_);
    logPath_ = root + "/msgbox.log";
    oldFolder_ = fs::current_path().string();
    fs::current_path(folder_);
    environment_.Set("ORBISK_MSGBOX_LOG", logPath_);
    environment_.Set("ORBISK_HEADLESS", "1");
}

void TempFolderTest::TearDown() {
    fs::current_path(oldFolder_);
    std::error_code ignored;
    // Removes the root, one level above the work folder, and the log with it. The error code keeps
    // a failed removal from throwing.
    fs::remove_all(fs::path(folder_).parent_path(), ignored);
}

std::string TempFolderTest::HostPath(std::string_view relative) const {
    return relative.empty() ? folder_ : folder_ + "/" + std::string(relative);
}

std::string TempFolderTest::SystemPath(std::string_view relative) const {
    return platform::ToSystemPath(HostPath(relative));
}

void TempFolderTest::WriteBytes(std::string_view relative, std::string_view bytes) const {
    fs::path path = HostPath(relative);
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::optional<std::string> TempFolderTest::ReadBytes(std::string_view relative) const {
    std::ifstream file(HostPath(relative), std::ios::binary);
    // A file that can't be opened gives nullopt and an empty one gives an empty string, so tests
    // can tell them apart.
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool TempFolderTest::Exists(std::string_view relative) const {
    return fs::exists(HostPath(relative));
}

std::vector<std::string> TempFolderTest::MessageBoxLines() const {
    std::vector<std::string> lines;
    std::ifstream log(logPath_);
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

std::string Int32Bytes(int32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

FileSizeLimit::FileSizeLimit(rlim_t limit) {
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Lowers the soft limit alone: an ordinary process can't raise its hard limit again, and the
    // destructor could not restore it.
    limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
}
