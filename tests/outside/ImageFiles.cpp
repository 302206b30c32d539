// Test helper: writing the test images.
#include "ImageFiles.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <map>
#include <random>
#include <stdexcept>

namespace {

// Appends the low 16 bits of v, low byte first, as BMP fields are laid out: 0x1234 becomes 34 12.
// Higher bits are dropped by the casts.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low half first, so the result is little-endian on any host: 0x00FF0000 becomes 00 00 FF 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

// One generator draw fills one byte, of which only the low 8 bits are kept. The sequence of
// std::mt19937 is fixed by the standard, so the same size and seed give the same picture
// everywhere.
STestImage PatternImage(int width, int height, uint32_t seed) {
    STestImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    std::mt19937 random(seed);
    for (uint8_t& byte : image.bgra)
        byte = uint8_t(random());
    return image;
}

// Blue rises from 0 to 255 across the width, green down the height, and red slowly along the
// diagonal; alpha is opaque throughout.
STestImage SmoothImage(int width, int height) {
    STestImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.At(x, y);
            // The last column reaches exactly 255. A picture one pixel wide divides by 1 instead
            // of 0 and gets 0.
            p[0] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = uint8_t((x + y) * 127 / (width + height));
            p[3] = 255;
        }
    return image;
}

// Builds the whole file in memory in the order file header, info header, palette if there is one,
// then rows. The sizes are worked out first because the header fields need them before any pixel
// is written.
std::vector<uint8_t> EncodeBmp(const STestImage& image, BmpKind kind) {
    const bool v5 = kind == BmpKind::Argb32TopDown;
    const int bits = kind == BmpKind::Rgb24                                  ? 24
                     : (kind == BmpKind::Palette8 || kind == BmpKind::Grey8) ? 8
                                                                             : 32;
    const uint32_t infoSize = v5 ? 124 : 40;
    const uint32_t paletteSize = bits == 8 ? 256 * 4 : 0;
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes, of which 9 hold pixels.
    const uint32_t stride = (uint32_t(image.width) * bits + 31) / 32 * 4;
    // Where the pixels begin. An 8-bit file has 14 + 40 + 1024 = 1078 bytes before them, the
    // version-5 file 14 + 124 = 138.
    const uint32_t offset = 14 + infoSize + paletteSize;

    std::vector<uint32_t> palette; // B, G, R
    std::map<uint32_t, uint8_t> indexOf;
    if (kind == BmpKind::Palette8) {
        // Collecting stops at 256 colours so that an index fits a byte. A picture with more
        // colours makes the lookup in the pixel loop throw std::out_of_range, so Palette8 needs a
        // picture with at most 256.
        for (int i = 0; i < image.width * image.height && palette.size() < 256; ++i) {
            const uint8_t* p = image.bgra.data() + i * 4;
            const uint32_t color = p[0] | p[1] << 8 | p[2] << 16;
            // emplace refuses a colour it already holds, so each one enters the palette once and
            // its index equals its position there.
            if (indexOf.emplace(color, uint8_t(palette.size())).second) palette.push_back(color);
        }
        // The header announces 256 entries and the palette loop reads as many, so a shorter
        // palette is filled up with black.
        palette.resize(256, 0);
    }

    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, offset + stride * image.height);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, infoSize);
    Put32(out, uint32_t(image.width));
    // A negative height marks the rows as stored top-down; the row loop below must choose the same
    // direction.
    Put32(out, uint32_t(v5 ? -image.height : image.height));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, v5 ? 3 : 0); // BI_BITFIELDS : BI_RGB
    Put32(out, stride * image.height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, bits == 8 ? 256 : 0);
    Put32(out, 0);
    // Red, green, blue and alpha masks. Read as a little-endian number, the bytes B, G, R, A put
    // blue lowest and alpha highest, so pixels can be copied unchanged. The remaining header
    // fields are zeroed up to byte 138, where the pixels start.
    if (v5) {
        Put32(out, 0x00FF0000);
        Put32(out, 0x0000FF00);
        Put32(out, 0x000000FF);
        Put32(out, 0xFF000000);
        out.resize(14 + infoSize, 0);
    }
    for (int i = 0; i < 256 && bits == 8; ++i)
        Put32(out, kind == BmpKind::Grey8 ? uint32_t(i * 0x010101) : palette[i]);
    for (int row = 0; row < image.height; ++row) {
        // Bottom-up files start with the last picture row: with height 3 the rows written are 2,
        // 1, 0.
        const int y = v5 ? row : image.height - 1 - row;
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            // Below, 24-bit rows take B, G, R and 32-bit rows all four bytes, so an Rgb32 file
            // still carries the picture's alpha in its fourth byte.
            if (bits == 8)
                line[x] = kind == BmpKind::Grey8 ? p[3] : indexOf.at(p[0] | p[1] << 8 | p[2] << 16);
            else
                for (int c = 0; c < bits / 8; ++c)
                    line[x * (bits / 8) + c] = p[c];
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

namespace {

// Write callback for libpng, which hands over the file in pieces; the io pointer is the vector
// given to png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

} // namespace

// The header, palette and transparency must be set before png_write_info, which writes them out;
// the rows follow, then the end chunk.
std::vector<uint8_t> EncodePng(const STestImage& image, PngKind kind) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png encoding failed");
    png_set_write_fn(png, &out, AppendPng, nullptr);
    const int colorType = kind == PngKind::Rgb || kind == PngKind::RgbInterlaced ? PNG_COLOR_TYPE_RGB
                          : kind == PngKind::Grey                                ? PNG_COLOR_TYPE_GRAY
                          : kind == PngKind::GreyAlpha                           ? PNG_COLOR_TYPE_GRAY_ALPHA
                          : kind == PngKind::PaletteWithTransparency             ? PNG_COLOR_TYPE_PALETTE
                                                                                 : PNG_COLOR_TYPE_RGBA;
    const int depth = kind == PngKind::Rgba16 ? 16 : 8;
    png_set_IHDR(png, info, image.width, image.height, depth, colorType,
                 kind == PngKind::RgbInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind == PngKind::PaletteWithTransparency) {
        // Index i: grey level i, opaque except index 0, which is clear.
        png_color colors[256];
        png_byte alpha[1] = {0};
        for (int i = 0; i < 256; ++i)
            colors[i] = {png_byte(i), png_byte(i), png_byte(i)};
        png_set_PLTE(png, info, colors, 256);
        // The transparency list may be shorter than the palette; PNG takes entries without an
        // alpha as opaque, so one value is enough.
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    const int channels = colorType == PNG_COLOR_TYPE_RGB          ? 3
                         : colorType == PNG_COLOR_TYPE_RGBA       ? 4
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    // Bytes per row, without padding: 2 pixels of Rgba16 take 2 * 4 * 16 / 8 = 16.
    std::vector<std::vector<png_byte>> rows(
        image.height, std::vector<png_byte>(size_t(image.width) * channels * depth / 8));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            png_byte* o = rows[y].data() + size_t(x) * channels * depth / 8;
            // PNG wants red first, while the picture keeps blue first.
            const uint8_t rgba[4] = {p[2], p[1], p[0], p[3]};
            // Only Rgba16 has this depth, so there are four channels. Writing the byte twice turns
            // 0x80 into 0x8080 and makes the byte order irrelevant.
            if (depth == 16)
                for (int c = 0; c < 4; ++c)
                    o[2 * c] = o[2 * c + 1] = rgba[c]; // v * 257
            else if (channels >= 3)
                for (int c = 0; c < channels; ++c)
                    o[c] = rgba[c];
            else {
                // For the palette kind this byte is the index, so a pixel whose green is 0 becomes
                // the clear one.
                o[0] = p[1]; // grey from the green byte
                if (channels == 2) o[1] = p[3];
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes all rows at once because an interlaced file goes over the picture in several passes.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const STestImage& image, bool grey, int quality, bool progressive) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes the library allocate one, which the caller has to free.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = image.width;
    jpeg.image_height = image.height;
    jpeg.input_components = grey ? 1 : 4;
    // The four-byte input format lets picture rows go in unconverted; JPEG has no alpha, so that
    // byte is ignored.
    jpeg.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    // Chooses its defaults from the input colour space, so that must be set before; quality and
    // progression come after, or they would be overwritten.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    if (progressive) jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> greyRow(image.width);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (jpeg.next_scanline < jpeg.image_height) {
        const uint8_t* p = image.At(0, jpeg.next_scanline);
        // The library's row type is not const, though it only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(p);
        if (grey) {
            for (int x = 0; x < image.width; ++x)
                greyRow[x] = p[x * 4 + 1];
            row = greyRow.data();
        }
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    // Flushes the remaining data and sets the final buffer and size, so the copy can only be taken
    // afterwards.
    jpeg_finish_compress(&jpeg);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}
