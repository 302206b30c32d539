// The compression library's two objects, obtained with CreateInterface("Sablewick", id).
#pragma once

#include "IMemory.h"
#include "Interface.h"

// {EDC55CD4-613C-43B9-A515-EC5472F5690C}
inline constexpr GUID IID_IDecompressor = {0xEDC55CD4, 0x613C, 0x43B9, {0xA5, 0x15, 0xEC, 0x54, 0x72, 0xF5, 0x69, 0x0C}};
// {E581A213-2231-48E6-890D-7C536605BE7C}
inline constexpr GUID IID_ICompressor = {0xE581A213, 0x2231, 0x48E6, {0x89, 0x0D, 0x7C, 0x53, 0x66, 0x05, 0xBE, 0x7C}};

class IDecompressor : public IInterface {
public:
    // Restores what ICompressor::Compress made. True when the destination holds all of
    // the uncompressed bytes; a destination larger than the data is accepted (the rest
    // is left as it was). False for corrupt or truncated input, or data that does not
    // fit; never writes past destination + destinationSize.
    virtual bool Decompress(void* destination, uint32_t destinationSize, const void* source,
                            uint32_t sourceSize) = 0;
};

class ICompressor : public IInterface {
public:
    // A new buffer holding the compressed bytes (one reference for the caller), or null.
    virtual IMemory* Compress(const void* source, uint32_t size) = 0;
};
