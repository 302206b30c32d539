// sprite_bench, CG decoding: a 1280 x 720 PNG and JPEG decoded through Pelvor.so beside
// libpng and libjpeg-turbo called directly into a plain buffer (the limit), timed the
// same way with one monotonic clock, best of several runs; prints both and the ratio.
#include "CgDecodeBench.h"

#include "BestTime.h"

#include "File.h"
#include "FilePath.h"
#include "ICGCodec.h"
#include "Module.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one synthetic RGB picture, encodes it in memory as PNG and JPEG, and times two ways of
// decoding each file. RunCgDecodeBench drives it: it gets a decoder from the shared library, makes
// the inputs once, and hands BestSecondsByTurns a pair of calls per format, one through IDecodeCG
// and one straight through the image library. The direct decoders write into buffers allocated
// before the timing and shared by both formats. Report turns each pair of seconds into a printed
// line.
constexpr int kWidth = 1280, kHeight = 720;

// A picture with gradients, edges and some grain, like a CG: neither flat nor noise.
std::vector<uint8_t> MakePicture() {
    // The generator starts from a fixed value, so each run encodes and decodes the same picture.
    // Before noise, the centre pixel (640, 360) gets red 640 * 255 / 1280 = 127, green 220 from
    // the disc, and blue 180, since 16 + 9 is odd.
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    uint32_t grain = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            grain = grain * 1103515245u + 12345u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7. The high bits are
            // used because the low bits of such a generator repeat after short periods.
            const int noise = int(grain >> 28) - 8;
            const bool disc = (x - 640) * (x - 640) + (y - 360) * (y - 360) < 200 * 200;
            uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
            // Clamping comes before the narrowing cast: at x = 1279 the gradient is 254, and noise
            // of 7 would make 261, which would wrap to 5 in a byte.
            p[0] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
            p[1] = uint8_t(std::clamp((disc ? 220 : y * 255 / kHeight) + noise, 0, 255));
            p[2] = uint8_t(std::clamp(((x / 40 + y / 40) % 2 ? 180 : 60) + noise, 0, 255));
        }
    return rgb;
}

// libpng hands over its output in pieces; the pointer given to png_set_write_fn comes back here as
// the vector they are appended to.
void AppendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callback set, libpng reports a fatal error by jumping back here, and the
    // benchmark stops rather than time a broken file.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, rgb.data() + size_t(y) * kWidth * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    // Starting from null and zero makes jpeg_mem_dest allocate the buffer itself; it then belongs
    // to this function, and jpeg_destroy_compress does not free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = kWidth;
    jpeg.image_height = kHeight;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality follows
    // because the defaults would overwrite it.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(jpeg.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size, so the copy has to come after it.
    jpeg_finish_compress(&jpeg);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}

// The limit: libpng straight into one buffer, B, G, R, A as the surfaces hold it.
struct PngSource {
    const uint8_t* data;
    // position stays at or below size, which keeps the unsigned subtraction in ReadBytes from
    // wrapping.
    size_t size, position;
};
void ReadBytes(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodePngDirectly, so the copy below is
    // not reached for a short file.
    if (count > source->size - source->position) png_error(png, "truncated");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}
// pixels must hold kWidth * kHeight * 4 bytes and rows kHeight pointers; the caller allocates
// both, which keeps that cost out of the timing.
void DecodePngDirectly(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels,
                       std::vector<png_bytep>& rows) {
    PngSource source{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    png_set_bgr(png);
    // The file has three bytes a pixel; the filler adds an opaque fourth, making a row 1280 * 4 =
    // 5120 bytes.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to follow the transform settings, so that libpng lays out its rows for four bytes.
    png_read_update_info(png, info);
    for (int y = 0; y < kHeight; ++y)
        rows[y] = pixels.data() + size_t(y) * kWidth * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
}

void DecodeJpegDirectly(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels) {
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, file.data(), file.size());
    jpeg_read_header(&jpeg, TRUE);
    // Reading the header picks a default output format, so this override belongs between it and
    // jpeg_start_decompress. The fourth byte comes out as 0xFF, like the PNG filler.
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = pixels.data() + size_t(jpeg.output_scanline) * kWidth * 4;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
}

// Takes seconds and prints milliseconds; 0.0066 against 0.006 prints 6.600, 6.000 and a ratio of
// 1.100, so above 1 means slower than the library.
void Report(const char* what, double ours, double limit) {
    std::printf("%-12s Pelvor %8.3f ms   library %8.3f ms   ratio %.3f (goal 1.1 or less)\n", what,
                ours * 1e3, limit * 1e3, ours / limit);
}

} // namespace

bool RunCgDecodeBench() {
    const std::string folder = platform::GetExecutablePath();
    const std::string library = folder.substr(0, platform::FindLastSeparator(folder) + 1) + "Pelvor.so";
    platform::ModuleHandle module = platform::LoadModule(library);
    // A failure at any of the three steps carries a null pointer on to the single check of
    // decoder.
    auto create =
        module ? reinterpret_cast<CreateInterfaceFunction>(platform::FindExport(module, "CreateInterface"))
               : nullptr;
    auto* decoder = create ? static_cast<IDecodeCG*>(create(&IID_IDecodeCG)) : nullptr;
    if (!decoder) {
        std::fprintf(stderr, "sprite_bench: Pelvor.so not found beside the program\n");
        return false;
    }

    const std::vector<uint8_t> picture = MakePicture();
    const std::vector<uint8_t> png = EncodePng(picture), jpeg = EncodeJpeg(picture);
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    std::vector<png_bytep> rows(kHeight);
    std::printf("CG decode of a %d x %d image (PNG %zu bytes, JPEG %zu bytes)\n", kWidth, kHeight, png.size(),
                jpeg.size());

    // The returned call holds a reference to the file, not a copy, so the encoded vectors must
    // outlive the timing.
    auto throughPelvor = [&](const std::vector<uint8_t>& file) {
        return [&decoder, &file] {
            ISurface* surface = decoder->Decode(file.data(), int32_t(file.size()));
            // A failed decode ends the program, so it can't pass for a very fast one. Releasing
            // the surface is part of the timed call.
            if (!surface) std::abort();
            surface->Release();
        };
    };
    // The results come back in the order of the calls: the decoder first, then the direct library.
    const auto [pngOurs, pngLimit] =
        BestSecondsByTurns(kStableRuns, throughPelvor(png), [&] { DecodePngDirectly(png, pixels, rows); });
    const auto [jpegOurs, jpegLimit] =
        BestSecondsByTurns(kStableRuns, throughPelvor(jpeg), [&] { DecodeJpegDirectly(jpeg, pixels); });
    Report("PNG", pngOurs, pngLimit);
    Report("JPEG", jpegOurs, jpegLimit);

    // The decoder's code lives in the module, so it is released before the module is unloaded.
    decoder->Release();
    platform::FreeModule(module);
    return true;
}
