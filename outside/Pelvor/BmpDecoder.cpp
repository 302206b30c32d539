// Windows bitmaps, read by our own parser: every offset and length is checked against the
// bytes before it is used. Read: uncompressed 8-bit palette, 24-bit and 32-bit images
// (32-bit with bit fields only in the B, G, R, A byte order), bottom-up or top-down.
// An 8-bit image whose palette is all grey is a mask: it becomes an alpha-only surface.
#include "Decoders.h"

#include "LittleEndian.h"
#include "Surface.h"
#include "SurfaceLimits.h"

#include <array>

namespace pelvor {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeader = 40, kInfoHeaderV4 = 108, kInfoHeaderV5 = 124;
constexpr uint32_t kRgb = 0, kBitFields = 3;
constexpr uint32_t kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF,
                   kAlphaMask = 0xFF000000;

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(ReadLittleEndian32(p));
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0; // rows, always positive
    bool topDown = false;
    uint16_t bits = 0;
    bool alpha = false; // 32-bit with an alpha mask
    uint64_t pixelOffset = 0;
    uint64_t stride = 0;
    std::array<uint32_t, 256> palette{}; // B, G, R in the low bytes; unused entries black
    bool greyPalette = false;
};

bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& bmp) {
    if (size < kFileHeaderSize + kInfoHeader || data[0] != 'B' || data[1] != 'M') return false;
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t infoSize = U32(info);
    if (infoSize != kInfoHeader && infoSize != kInfoHeaderV4 && infoSize != kInfoHeaderV5) return false;
    if (kFileHeaderSize + uint64_t{infoSize} > size) return false;

    const int64_t width = ReadLittleEndian32(info + 4);
    const int64_t height = ReadLittleEndian32(info + 8);
    bmp.bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t colorsUsed = U32(info + 32);
    if (U16(info + 12) != 1 || height == 0 ||
        !glimmerine::IsAllowedSize(width, height < 0 ? -height : height))
        return false;
    bmp.width = static_cast<int32_t>(width);
    bmp.height = static_cast<int32_t>(height < 0 ? -height : height);
    bmp.topDown = height < 0;

    uint64_t tableOffset = kFileHeaderSize + infoSize; // palette or masks follow the header
    if (compression == kBitFields) {
        if (bmp.bits != 32) return false;
        // The masks follow a plain header and lie inside the later ones.
        const uint8_t* masks = info + kInfoHeader;
        if (infoSize == kInfoHeader) {
            if (tableOffset + 12 > size) return false;
            tableOffset += 12;
        }
        const uint32_t alphaMask = infoSize == kInfoHeader ? 0 : U32(masks + 12);
        if (U32(masks) != kRedMask || U32(masks + 4) != kGreenMask || U32(masks + 8) != kBlueMask ||
            (alphaMask != 0 && alphaMask != kAlphaMask))
            return false;
        bmp.alpha = alphaMask == kAlphaMask;
    } else if (compression != kRgb || (bmp.bits != 8 && bmp.bits != 24 && bmp.bits != 32)) {
        return false;
    }

    if (bmp.bits == 8) {
        const uint32_t count = colorsUsed == 0 ? 256 : colorsUsed;
        if (count > 256 || tableOffset + uint64_t{count} * 4 > size) return false;
        bmp.greyPalette = true;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = data + tableOffset + i * 4;
            bmp.palette[i] = uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
            bmp.greyPalette = bmp.greyPalette && entry[0] == entry[1] && entry[1] == entry[2];
        }
    }

    bmp.pixelOffset = U32(data + 10);
    bmp.stride = (uint64_t{static_cast<uint32_t>(bmp.width)} * bmp.bits + 31) / 32 * 4;
    return bmp.pixelOffset >= kFileHeaderSize + infoSize && bmp.pixelOffset <= size &&
           bmp.stride * static_cast<uint64_t>(bmp.height) <= size - bmp.pixelOffset;
}

// Readers of one row of the file into one row of the surface (B, G, R, A), one per kind.
using RowReader = void (*)(const BmpLayout& bmp, const uint8_t* in, uint8_t* out);

void ReadGreyMaskRow(const BmpLayout& bmp, const uint8_t* in, uint8_t* out) {
    for (int32_t x = 0; x < bmp.width; ++x, out += 4) {
        out[0] = out[1] = out[2] = 0;
        out[3] = static_cast<uint8_t>(bmp.palette[in[x]]);
    }
}

void ReadPaletteRow(const BmpLayout& bmp, const uint8_t* in, uint8_t* out) {
    for (int32_t x = 0; x < bmp.width; ++x, out += 4)
        WriteLittleEndian32(out, static_cast<int32_t>(bmp.palette[in[x]] | 0xFF000000u));
}

template <int BytesPerPixel, bool Alpha>
void ReadDirectRow(const BmpLayout& bmp, const uint8_t* in, uint8_t* out) {
    for (int32_t x = 0; x < bmp.width; ++x, out += 4, in += BytesPerPixel) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = Alpha ? in[3] : 255;
    }
}

RowReader ReaderFor(const BmpLayout& bmp) {
    if (bmp.bits == 8) return bmp.greyPalette ? ReadGreyMaskRow : ReadPaletteRow;
    if (bmp.bits == 24) return ReadDirectRow<3, false>;
    return bmp.alpha ? ReadDirectRow<4, true> : ReadDirectRow<4, false>;
}

} // namespace

CSurface* DecodeBmp(const uint8_t* data, size_t size) {
    BmpLayout bmp;
    if (!ReadLayout(data, size, bmp)) return nullptr;
    const CSurface::Planes planes = bmp.bits == 8 && bmp.greyPalette ? CSurface::Planes::AlphaOnly
                                    : bmp.alpha                      ? CSurface::Planes::ColorAndAlpha
                                                                     : CSurface::Planes::ColorOnly;
    CSurface* surface = CSurface::MakeForWriting(bmp.width, bmp.height, planes);
    if (!surface) return nullptr;
    const RowReader readRow = ReaderFor(bmp);
    for (int32_t row = 0; row < bmp.height; ++row) {
        const int32_t y = bmp.topDown ? row : bmp.height - 1 - row;
        readRow(bmp, data + bmp.pixelOffset + bmp.stride * static_cast<uint64_t>(row),
                surface->PixelAddress(0, y));
    }
    return surface;
}

} // namespace pelvor
