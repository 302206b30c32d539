// CMemoryFile: a CMemory that is filled from, or saved as, a whole file.
#pragma once

#include "Memory.h"
#include "WholeFile.h"

#include <string_view>

class CMemoryFile : public CMemory {
public:
    bool LoadFile(std::string_view path) { return LoadFileToMemory(path, this); }
    bool SaveFile(std::string_view path) { return SaveMemoryToFile(path, this); }
};
