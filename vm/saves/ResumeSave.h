// Resume saves: the snapshot of the whole running program, its comment list, and loading it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CPomelVM;
class CSaveStore;

// What a resume load tells its system call besides success.
struct SResumeLoadInfo {
    std::vector<std::string> functionNames; // the file's function name table
    // A function on the saved stack differs from the running code's: the program was left
    // as it was, and `detail` names the function and both checksums.
    bool crcMismatch = false;
    std::string detail;
};

// Writes a version 7 snapshot of `vm` under `fileName` (compressed, or in memory for a
// "<memory>" name), keeping the comments of the file it replaces. The machine is not changed.
bool WriteResume(std::string_view folder, std::string_view fileName, CPomelVM& vm, std::string_view key,
                 CSaveStore& store);
// Reads a snapshot of versions 0 to 7 and, only when the whole file was read and checked
// against the running code, replaces the machine's state with it. On false the machine is
// exactly as it was; the boxes of a wrong version or key have been shown.
bool ReadResume(std::string_view fileName, CPomelVM& vm, SResumeLoadInfo& info, std::string_view folder,
                std::string_view key, CSaveStore& store);

// The comment list of a version 7 snapshot under the same key; false (and no comments)
// for anything else. No box is shown.
bool ReadResumeComments(std::string_view key, CSaveStore& store, std::string_view folder, std::string_view fileName,
                        std::vector<std::string>& comments);
// Replaces the comment list, keeping the snapshot after it; a file that is no version 7
// snapshot under the key becomes one holding only the header and the comments.
bool WriteResumeComments(std::string_view folder, std::string_view fileName, std::string_view key,
                         const std::vector<std::string>& comments, CSaveStore& store);
