// IVRCArchive: the archive loader library's reader of the CG and Flash archives.
#pragma once

#include "IMemory.h"

// {C7E47939-262B-432F-8187-880656470CDC}
inline constexpr GUID IID_IVRCArchive = {
    0xC7E47939, 0x262B, 0x432F, {0x81, 0x87, 0x88, 0x06, 0x56, 0x47, 0x0C, 0xDC}};

// One archive file (format in docs/formats.md). Members are found by number or by name;
// every buffer handed out carries one reference for the caller.
class IVRCArchive : public IInterface {
  public:
    // Opens the archive at a system path, closing one open before; false (nothing open)
    // when the file is missing or its header or index is not sound.
    virtual bool Open(const char* path) = 0; // slot 2
    // The writer marked the archive as rebuilt; false when nothing is open.
    virtual bool IsRebuilt() = 0; // slot 3
    // Member `number`'s bytes, expanded when stored compressed; null when absent or
    // when its stored bytes cannot be read or expanded.
    virtual IMemory* Load(int32_t number) = 0; // slot 4
    // The same for the member called `name` (CP932, ASCII letters in either case).
    virtual IMemory* LoadByName(const char* name) = 0; // slot 5
    virtual bool Exists(int32_t number) = 0;           // slot 6
};
