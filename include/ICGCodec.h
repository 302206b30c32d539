// IDecodeCG and IEncodeCG: the CG decoder and encoder libraries.
#pragma once

#include "IMemory.h"
#include "ISurface.h"

// {B69DA3CA-91BD-42F2-95FD-775D66B5CBAF}
inline constexpr GUID IID_IDecodeCG = {
    0xB69DA3CA, 0x91BD, 0x42F2, {0x95, 0xFD, 0x77, 0x5D, 0x66, 0xB5, 0xCB, 0xAF}};
// {0BB1D361-659C-4025-A696-8E9AEBEADE3A}
inline constexpr GUID IID_IEncodeCG = {
    0x0BB1D361, 0x659C, 0x4025, {0xA6, 0x96, 0x8E, 0x9A, 0xEB, 0xEA, 0xDE, 0x3A}};

// Format codes that IDecodeCG::GetFormat answers; the game receives them unchanged.
enum CGFormat : int32_t {
    kCGFormatUnknown = 0,
    kCGFormatBmp = 1,
    kCGFormatJpeg = 2,
    kCGFormatPng = 3,
};

class IDecodeCG : public IInterface {
  public:
    // A new 32-bit surface (one reference for the caller) holding the image, or null when
    // the bytes are no image this decoder reads whole. An 8-bit grey BMP becomes an
    // alpha-only surface; images with an alpha channel get both planes, others colour only.
    virtual ISurface* Decode(const void* data, int32_t size) = 0;
    // The format the bytes announce, from their signature only.
    virtual int32_t GetFormat(const void* data, int32_t size) = 0;
};

class IEncodeCG : public IInterface {
  public:
    // Type 0: the bytes of a PNG file of the 32-bit surface (one reference for the
    // caller); RGBA when the surface has alpha, RGB otherwise. Null for other types,
    // other depths or a failure. Writing them to a file is the caller's business.
    virtual IMemory* Encode(ISurface* surface, int32_t type) = 0;
};
