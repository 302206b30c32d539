// Building archive files (docs/formats.md) from members in memory or from a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrcpack {

struct Member {
    int32_t number = 0; // 0: found by name only
    std::string name;   // CP932
    std::vector<uint8_t> bytes;
};

struct Options {
    bool rebuilt = true;  // set the archive's "rebuilt" flag
    bool compress = true; // zlib where it makes a member smaller
};

// The archive's bytes; false with a reason for duplicate numbers or names, empty or
// over-long names, members or indexes beyond the format's bounds.
bool BuildArchive(const std::vector<Member>& members, const Options& options, std::vector<uint8_t>& archive,
                  std::string& error);

// The members of a folder (Linux path), walked in name order: each file's name is its
// path below the folder with backslashes, in CP932; its number is the run of digits that
// ends its name before the extension ("CG00012.png" is 12), 0 when there is none.
bool CollectFolder(const std::string& folder, std::vector<Member>& members, std::string& error);

} // namespace vrcpack
