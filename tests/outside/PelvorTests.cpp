// The CG decoder: every kind of image it reads, the planes it gives, and bad input.
#include "ICGCodec.h"
#include "ImageFiles.h"
#include "OutsideInterface.h"
#include "SlotCall.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// Builds BMP, PNG and JPEG files in memory, decodes them and checks the surface that comes back,
// or that none does. The reading tests encode a known image, first reduced by Restricted where the
// format can't carry all of it, then compare the decoded pixels with that same image. The refusing
// tests start from a good file and damage one part of it. The fixture holds the decoder for one
// test, and surfaces are released at the end of their scope, before the decoder goes.
class OutsidePelvor : public ::testing::Test {
  protected:
    ISurface* Decode(const std::vector<uint8_t>& bytes) {
        // CallSlot builds the function type from the argument types, so the casts are part of the
        // call: without them a size_t would be passed where the slot takes an int32_t.
        return CallSlot<ISurface*>(decoder_.get(), 2, static_cast<const void*>(bytes.data()),
                                   int32_t(bytes.size()));
    }
    // Compares every pixel; colour bytes only where the surface has colour, A only where
    // it has alpha (elsewhere A must be 255), within `tolerance`.
    void ExpectPixels(ISurface* surface, const STestImage& image, int tolerance, bool color, bool alpha) {
        // A failed ASSERT leaves only this helper, not the calling test. That is enough to keep
        // the loops below from reading a null surface or one of another size.
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->Width(), image.width);
        ASSERT_EQ(surface->Height(), image.height);
        EXPECT_EQ(surface->BitsPerPixel(), 32);
        EXPECT_EQ(surface->HasPixel(), color);
        EXPECT_EQ(surface->HasAlpha(), alpha);
        int worst = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Both sides hold B, G, R, A in that order, so c = 0 to 2 are the colour bytes and
                // 3 is alpha.
                const uint8_t* got = surface->PixelAddress(x, y);
                const uint8_t* want = image.At(x, y);
                for (int c = 0; c < 3 && color; ++c)
                    worst = std::max(worst, std::abs(got[c] - want[c]));
                if (!alpha)
                    EXPECT_EQ(got[3], 255);
                else
                    worst = std::max(worst, std::abs(got[3] - want[3]));
            }
        EXPECT_LE(worst, tolerance);
    }

    COutsideObject<IDecodeCG> decoder_{"Pelvor.so", IID_IDecodeCG};
};

// Pixels whose colour is grey (for grey files) or opaque (for files without alpha).
STestImage Restricted(STestImage image, bool grey, bool opaque) {
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
        // The assignments run from right to left: G goes to R, then to B, so G decides the grey
        // level.
        if (grey) image.bgra[i] = image.bgra[i + 2] = image.bgra[i + 1];
        if (opaque) image.bgra[i + 3] = 255;
    }
    return image;
}

TEST_F(OutsidePelvor, ReadsEachBitmapKindWithItsPlanes) {
    const STestImage pattern = PatternImage(13, 7);
    STestImage few = Restricted(pattern, false, true);
    // B and G keep their top three bits and R its top two: 8 * 8 * 4 = 256 possible colours.
    for (size_t i = 0; i < few.bgra.size(); i += 4) // at most 256 colours for the palette file
        few.bgra[i] &= 0xE0, few.bgra[i + 1] &= 0xE0, few.bgra[i + 2] &= 0xC0;
    struct Case {
        const char* kind;
        BmpKind bmp;
        STestImage image;
        bool color, alpha;
    };
    // The grey case passes the unrestricted pattern, since with color false only the A bytes are
    // compared.
    const Case cases[] = {
        {"24-bit", BmpKind::Rgb24, Restricted(pattern, false, true), true, false},
        {"32-bit without alpha mask", BmpKind::Rgb32, Restricted(pattern, false, true), true, false},
        {"32-bit top-down with alpha", BmpKind::Argb32TopDown, pattern, true, true},
        {"8-bit colour palette", BmpKind::Palette8, few, true, false},
        {"8-bit grey: a mask", BmpKind::Grey8, pattern, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto file = EncodeBmp(c.image, c.bmp);
        ISurface* surface = Decode(file);
        // Takes the surface before any check runs, so it is released even when a check fails; a
        // null surface is skipped.
        SReleaser<ISurface> release{surface};
        ExpectPixels(surface, c.image, 0, c.color, c.alpha);
        EXPECT_EQ(
            CallSlot<int32_t>(decoder_.get(), 3, static_cast<const void*>(file.data()), int32_t(file.size())),
            kCGFormatBmp);
    }
}

TEST_F(OutsidePelvor, ReadsEachPngKindWithItsPlanes) {
    const STestImage pattern = PatternImage(17, 9, 5);
    // Grey leaves at most 256 different colours, few enough for a palette with 8-bit indexes.
    STestImage palette = Restricted(pattern, true, true);
    for (size_t i = 0; i < palette.bgra.size(); i += 4)
        if (palette.bgra[i + 1] == 0) palette.bgra[i + 3] = 0; // index 0 is the clear one
    struct Case {
        const char* kind;
        PngKind png;
        STestImage image;
        bool alpha;
    };
    const Case cases[] = {
        {"RGB", PngKind::Rgb, Restricted(pattern, false, true), false},
        {"RGBA", PngKind::Rgba, pattern, true},
        {"grey", PngKind::Grey, Restricted(pattern, true, true), false},
        {"grey and alpha", PngKind::GreyAlpha, Restricted(pattern, true, false), true},
        {"palette with transparency", PngKind::PaletteWithTransparency, palette, true},
        {"16 bits a channel", PngKind::Rgba16, pattern, true},
        {"interlaced", PngKind::RgbInterlaced, Restricted(pattern, false, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto file = EncodePng(c.image, c.png);
        ISurface* surface = Decode(file);
        SReleaser<ISurface> release{surface};
        // Grey PNGs must also report colour, unlike the 8-bit grey bitmap, which is expected as
        // alpha only.
        ExpectPixels(surface, c.image, 0, true, c.alpha);
        EXPECT_EQ(decoder_->GetFormat(file.data(), int32_t(file.size())), kCGFormatPng);
    }
}

TEST_F(OutsidePelvor, ReadsColourAndGreyJpegs) {
    const STestImage smooth = SmoothImage(40, 24);
    for (bool grey : {false, true})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(testing::Message() << "grey " << grey << " progressive " << progressive);
            const auto file = EncodeJpeg(Restricted(smooth, grey, true), grey, 95, progressive);
            ISurface* surface = Decode(file);
            SReleaser<ISurface> release{surface};
            // JPEG is lossy, so a colour byte may differ by up to 12. The format has no alpha,
            // which is why the image is made opaque on both sides.
            ExpectPixels(surface, Restricted(smooth, grey, true), 12, true, false);
            EXPECT_EQ(decoder_->GetFormat(file.data(), int32_t(file.size())), kCGFormatJpeg);
        }
}

// A 32-bit field of a file, lowest byte first.
void PatchLittle(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

TEST_F(OutsidePelvor, RefusesBadBitmaps) {
    const auto good = EncodeBmp(PatternImage(8, 4), BmpKind::Rgb24);
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Each row overwrites one header field of an 8 by 4 image. A 24-bit row takes 8 * 3 = 24
    // bytes, so the file holds 96 bytes of pixels, while height 5 would need 120. 0xFFFFFFF8 is -8
    // when read as a signed width.
    const Case cases[] = {
        {"pixel data past the end", 10, 0x10000},
        {"core header", 14, 12},
        {"width 0", 18, 0},
        {"negative width", 18, 0xFFFFFFF8},
        {"wider than the maximum", 18, 16385},
        {"height 0", 22, 0},
        {"more rows than the file holds", 22, 5},
        {"top-down height INT32_MIN", 22, 0x80000000},
        {"taller than the maximum", 22, 0x2000000},
        {"two planes", 26, 2},
        {"16 bits", 28, 16},
        {"RLE", 30, 1},
        {"pixel data inside the header", 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // Planes (26) and bits per pixel (28) are 16-bit fields. Writing four bytes at 26 would
        // also clear the bit count, and the file could then be refused for the wrong reason.
        if (c.offset == 26 || c.offset == 28)
            bad[c.offset] = uint8_t(c.value), bad[c.offset + 1] = 0;
        else
            PatchLittle(bad, c.offset, c.value);
        EXPECT_EQ(Decode(bad), nullptr);
    }
    // The palette of an 8-bit file must fit; bit fields other than B, G, R, A are not read.
    auto palette = EncodeBmp(PatternImage(4, 4), BmpKind::Grey8);
    // Offset 46 holds the number of palette colours; 8-bit pixels can address only 256.
    PatchLittle(palette, 46, 257);
    EXPECT_EQ(Decode(palette), nullptr);
    auto fields = EncodeBmp(PatternImage(4, 4), BmpKind::Argb32TopDown);
    // Offset 54 holds the red mask. 0x000000FF moves red to the lowest byte, where blue belongs.
    PatchLittle(fields, 54, 0x000000FF);
    EXPECT_EQ(Decode(fields), nullptr);
    // Tries each shorter length, from 0 to one byte less than the whole file.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_EQ(Decode({good.begin(), good.begin() + size}), nullptr) << size;
}

// PNG chunks carry a CRC: a changed header must carry a fresh one to reach the limits.
void PatchPngHeader(std::vector<uint8_t>& png, uint32_t width, uint32_t height) {
    // Signature (8), then IHDR: length (4), "IHDR" (4), width, height, ..., CRC over type and data.
    for (int i = 0; i < 4; ++i) {
        // PNG stores its numbers highest byte first, so i = 0 takes bits 24 to 31.
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The 17 bytes are the chunk type (4) and the IHDR data (13), from 12 to 28, so the CRC itself
    // starts at 29.
    const uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
}

TEST_F(OutsidePelvor, RefusesBadPngsAndJpegs) {
    const auto png = EncodePng(PatternImage(16, 16), PngKind::Rgba);
    const auto jpeg = EncodeJpeg(SmoothImage(64, 48), false);
    // The end chunk has no data and takes 12 bytes: length, type and CRC. A cut below size - 12
    // therefore loses at least one byte that comes before it.
    for (size_t size = 0; size < png.size() - 12; size += 3) // every third cut before the end chunk
        EXPECT_EQ(Decode({png.begin(), png.begin() + size}), nullptr) << size;
    for (size_t size = 0; size + 2 < jpeg.size(); size += 7) // a JPEG that stops before its end marker
        EXPECT_EQ(Decode({jpeg.begin(), jpeg.begin() + size}), nullptr) << size;

    auto crc = png;
    crc[60] ^= 1; // inside the image data: its CRC no longer matches
    EXPECT_EQ(Decode(crc), nullptr);
    // With 8193 by 8192 neither side is over 16384, so the product is what counts: 67117056
    // pixels, 8192 more than 2^26.
    for (auto [width, height] : {std::pair{16385u, 1u}, {8193u, 8192u}, {0u, 5u}, {0x80000000u, 1u}}) {
        auto huge = png;
        PatchPngHeader(huge, width, height);
        EXPECT_EQ(Decode(huge), nullptr) << width << "x" << height;
    }
    // The frame header's size, beyond the maximum.
    auto wide = jpeg;
    // Finds the first FF C0, the baseline frame header: marker (2), length (2), precision (1),
    // then height at i + 5 and width at i + 7. The loop bound keeps i + 8 inside the file.
    for (size_t i = 2; i + 8 < wide.size(); ++i)
        if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
            wide[i + 5] = wide[i + 6] = 0x7F; // height 32639
            wide[i + 7] = wide[i + 8] = 0x7F; // width 32639
            break;
        }
    EXPECT_EQ(Decode(wide), nullptr);

    const std::vector<uint8_t> garbage(300, 0x5A);
    EXPECT_EQ(Decode(garbage), nullptr);
    EXPECT_EQ(decoder_->Decode(nullptr, 100), nullptr);
    // The pointer is good here, so the size alone must cause the refusal.
    EXPECT_EQ(decoder_->Decode(png.data(), 0), nullptr);
    EXPECT_EQ(decoder_->Decode(png.data(), -5), nullptr);
    EXPECT_EQ(decoder_->GetFormat(garbage.data(), 300), kCGFormatUnknown);
    EXPECT_EQ(decoder_->GetFormat(png.data(), 7), kCGFormatUnknown); // a signature cut short
    EXPECT_EQ(decoder_->GetFormat(nullptr, 10), kCGFormatUnknown);
    EXPECT_EQ(decoder_->GetFormat(png.data(), -1), kCGFormatUnknown);
}

} // namespace
