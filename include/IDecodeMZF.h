// IDecodeMZF: the Flash decoder library's turning of a Flash archive member into movie bytes.
#pragma once

#include "IMemory.h"

// {60F803ED-0FA6-4286-99B8-9399F5839C47}
inline constexpr GUID IID_IDecodeMZF = {
    0x60F803ED, 0x0FA6, 0x4286, {0x99, 0xB8, 0x93, 0x99, 0xF5, 0x83, 0x9C, 0x47}};

class IDecodeMZF : public IInterface {
  public:
    // The decoded member (format in docs/formats.md) in a new buffer with one reference
    // for the caller, or null when the bytes are not a Flash member.
    virtual IMemory* Decode(const void* data, int32_t size) = 0; // slot 2
};
