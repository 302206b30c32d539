// Shared helpers of the VM file tests: a temporary folder, the message-box log, the compression library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Points ORBISK_MSGBOX_LOG at a file of its own for the test's lifetime.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    // Each box as "caption<TAB>text" in UTF-8, line breaks written as \n.
    std::vector<std::string> Lines() const;

private:
    TempFolder folder_;
    std::string path_;
};

// Loads bin/Sablewick.so once, so that the loader and the save store find it.
void LoadCompressionLibrary();

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
// Assembles the source (the test fails on an assembler error) and writes code.qvb there.
std::string AssembleTo(const TempFolder& folder, const std::string& source, const std::string& name = "code.qvb");
