// IMemory: a resizable byte buffer handed between deliverables (same slot order everywhere).
#pragma once

#include "Interface.h"

class IMemory : public IInterface {
public:
    // Replaces the contents by `size` zero bytes; false (nothing changed) when size < 1.
    virtual bool Alloc(int32_t size) = 0;
    // Changes the size keeping the first bytes, new bytes zero; false when size < 1.
    virtual bool Resize(int32_t size) = 0;
    // Empties the buffer: no storage, size 0.
    virtual void Clear() = 0;
    virtual int32_t GetSize() = 0;
    // The first byte, or null when empty. Owned by the buffer.
    virtual uint8_t* GetBuffer() = 0;
};
