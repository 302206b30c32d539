// IPentarPath: the host's read-only view of its folders.
#pragma once

#include "Interface.h"

// {9103988B-00F2-4F63-8431-D3916FFC5722}
inline constexpr GUID IID_IPentarPath = {0x9103988B, 0x00F2, 0x4F63, {0x84, 0x31, 0xD3, 0x91, 0x6F, 0xFC, 0x57, 0x22}};

// Not reference-counted. Each answer is a NUL-terminated CP932 system path ending in a
// backslash, owned by the object and valid while the host runs.
class IPentarPath {
public:
    // The current folder at start-up.
    virtual const char* GetGameFolder() = 0;
    // The folder of the host program file.
    virtual const char* GetModuleFolder() = 0;
    // The per-game folder for saves, settings and screenshots.
    virtual const char* GetUserFolder() = 0;
};
