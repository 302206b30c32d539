// Shared helpers of the VM file tests.
#include "VmFileTestSupport.h"

#include "Assembler.h"
#include "Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Gives tests a scratch folder, a captured message-box log, the loaded compression library and
// byte-exact file access. MessageLog puts its file in a folder of its own, and AssembleTo writes
// assembled code through WriteBytes.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vmfile-XXXXXX").string();
    // mkdtemp replaces the X characters in pattern itself; on failure the path stays empty and the
    // destructor removes nothing.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// The variable is process-wide, so only one log can be active at a time.
MessageLog::MessageLog() : path_(folder_.File("boxes.log")) { setenv("ORBISK_MSGBOX_LOG", path_.c_str(), 1); }

MessageLog::~MessageLog() { unsetenv("ORBISK_MSGBOX_LOG"); }

std::vector<std::string> MessageLog::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void LoadCompressionLibrary() {
    // Tried once per process; a failed load is remembered and fails each later caller too.
    static const bool loaded = [] {
        const char* bin = std::getenv("ORBISK_BIN_DIR");
        return bin && platform::LoadModule(std::string(bin) + "/Sablewick.so") != nullptr;
    }();
    ASSERT_TRUE(loaded) << "bin/Sablewick.so could not be loaded";
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AssembleTo(const TempFolder& folder, const std::string& source, const std::string& name) {
    std::vector<uint8_t> file;
    std::string error;
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(AssembleCodeFile(source, file, error)) << error;
    const std::string path = folder.File(name);
    WriteBytes(path, file);
    return path;
}
