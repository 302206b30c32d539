// CFindFile: the entries of one folder that match a pattern with '*' and '?'.
#pragma once

#include "File.h"

#include <string>
#include <string_view>

class CFindFile {
public:
    // Closes an open search, then starts one: "folder\*.ykb". False when nothing matches.
    bool FindFirst(std::string_view pattern, std::string& name);
    // The next entry; false when no search is open or no entry is left.
    bool FindNext(std::string& name);
    void Close();

private:
    platform::FolderSearch search_;
};
