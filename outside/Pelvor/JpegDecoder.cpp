// JPEG through libjpeg-turbo, decoded straight into the surface's rows as B, G, R, A.
// The library's errors come back by longjmp, never by its own exit; a file that ends
// before its image does, or that holds an absurd number of scans, is an error too.
#include "Decoders.h"

#include "Surface.h"
#include "SurfaceLimits.h"

#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace pelvor {

namespace {

constexpr int kMaxScans = 1000;
constexpr long kMaxLibraryMemory = 512L << 20;

struct JpegRead {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf failure;
    CSurface* surface;
};

void OnError(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<JpegRead*>(jpeg->err)->failure, 1);
}

// Warnings are silent, except the one that means the data ran out: the library would
// fill the rest of the picture with grey and call it done.
void OnMessage(j_common_ptr jpeg, int level) {
    if (level < 0 && jpeg->err->msg_code == JWRN_JPEG_EOF) OnError(jpeg);
}

void OnProgress(j_common_ptr jpeg) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(jpeg);
    if (decompress->input_scan_number > kMaxScans) OnError(jpeg);
}

bool ReadImage(jpeg_decompress_struct* jpeg, JpegRead* read, const uint8_t* data, size_t size) {
    if (setjmp(read->failure)) return false;
    jpeg_create_decompress(jpeg);
    jpeg->mem->max_memory_to_use = kMaxLibraryMemory;
    jpeg->progress = &read->progress;
    jpeg_mem_src(jpeg, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(jpeg, TRUE) != JPEG_HEADER_OK) return false;
    if (!glimmerine::IsAllowedSize(jpeg->image_width, jpeg->image_height)) return false;
    if (jpeg->jpeg_color_space == JCS_CMYK || jpeg->jpeg_color_space == JCS_YCCK) return false;
    jpeg->out_color_space = JCS_EXT_BGRA; // A is written as 255
    jpeg_start_decompress(jpeg);
    if (jpeg->output_components != 4) return false;

    read->surface =
        CSurface::MakeForWriting(static_cast<int32_t>(jpeg->output_width),
                                 static_cast<int32_t>(jpeg->output_height), CSurface::Planes::ColorOnly);
    if (!read->surface) return false;
    while (jpeg->output_scanline < jpeg->output_height) {
        JSAMPROW row = read->surface->PixelAddress(0, static_cast<int32_t>(jpeg->output_scanline));
        if (jpeg_read_scanlines(jpeg, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(jpeg);
    return true;
}

} // namespace

CSurface* DecodeJpeg(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
    JpegRead read{};
    jpeg_decompress_struct jpeg{};
    jpeg.err = jpeg_std_error(&read.errors);
    read.errors.error_exit = OnError;
    read.errors.emit_message = OnMessage;
    read.progress.progress_monitor = OnProgress;
    const bool ok = ReadImage(&jpeg, &read, data, size);
    jpeg_destroy_decompress(&jpeg);
    if (!ok && read.surface) {
        read.surface->Release();
        read.surface = nullptr;
    }
    return read.surface;
}

} // namespace pelvor
