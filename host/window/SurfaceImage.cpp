// BMP and JPEG files of the surface. Both go through a temporary file renamed over the
// target on success, so a failed write leaves no partial file and the old one intact.
#include "SurfaceImage.h"

#include "LittleEndian.h"

#include "File.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

constexpr int kJpegQuality = 90;

bool IsSupported(const SurfacePixels& surface) {
    return surface.top && surface.width > 0 && surface.height > 0 &&
           (surface.bitsPerPixel == 24 || surface.bitsPerPixel == 32);
}

// B, G, R of one row, the alpha bytes dropped.
void PackRow(const SurfacePixels& surface, int32_t y, uint8_t* out) {
    const uint8_t* row = surface.top + static_cast<ptrdiff_t>(y) * surface.pitch;
    if (surface.bitsPerPixel == 24) {
        std::copy(row, row + static_cast<size_t>(surface.width) * 3, out);
        return;
    }
    for (int32_t x = 0; x < surface.width; ++x, row += 4, out += 3) {
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
    }
}

// libjpeg's default error handler ends the process: ours jumps back instead.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void LeaveJpeg(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

} // namespace

bool WriteBmpFile(std::string_view systemPath, const SurfacePixels& surface) {
    if (!IsSupported(surface)) return false;
    const uint32_t rowSize = (static_cast<uint32_t>(surface.width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(surface.height);
    uint8_t header[54] = {'B', 'M'};
    WriteLittleEndian32(header + 2, static_cast<int32_t>(54 + imageSize));
    WriteLittleEndian32(header + 10, 54);
    WriteLittleEndian32(header + 14, 40);
    WriteLittleEndian32(header + 18, surface.width);
    WriteLittleEndian32(header + 22, surface.height);
    header[26] = 1;  // planes
    header[28] = 24; // bits per pixel
    WriteLittleEndian32(header + 34, static_cast<int32_t>(imageSize));
    // The whole file is made in memory and written at once: one system call, not one a row.
    std::vector<uint8_t> file(54 + static_cast<size_t>(imageSize), 0);
    std::copy(header, header + sizeof header, file.begin());
    uint8_t* row = file.data() + 54;
    for (int32_t y = surface.height - 1; y >= 0; --y, row += rowSize)
        PackRow(surface, y, row);
    return platform::WriteWholeFile(systemPath, file.data(), file.size());
}

bool EncodeJpeg(const SurfacePixels& surface, std::vector<uint8_t>& jpeg) {
    if (!IsSupported(surface)) return false;
    jpeg_compress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveJpeg;
    error.manager.output_message = IgnoreJpegMessage;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The rows are read where they are: 32-bit pixels as B, G, R with a byte skipped.
    std::vector<JSAMPROW> rows(static_cast<size_t>(surface.height));
    for (int32_t y = 0; y < surface.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<uint8_t*>(surface.top + static_cast<ptrdiff_t>(y) * surface.pitch);
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(surface.width);
    info.image_height = static_cast<JDIMENSION>(surface.height);
    info.input_components = surface.bitsPerPixel / 8;
    info.in_color_space = surface.bitsPerPixel == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    // One Cb and one Cr sample for each 2 x 2 block of luma samples.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
    info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, &rows[info.next_scanline], info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    jpeg.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

bool WriteJpegFile(std::string_view systemPath, const SurfacePixels& surface) {
    std::vector<uint8_t> jpeg;
    return EncodeJpeg(surface, jpeg) && platform::WriteWholeFile(systemPath, jpeg.data(), jpeg.size());
}

#include "CMainWindow.h"

bool CMainWindow::SaveSurfaceImage(std::string_view systemPath, int32_t type) {
    const DibSection& dib = surface_.Dib();
    if (dib.BitsPerPixel() != 24 && dib.BitsPerPixel() != 32) return false;
    // A view the device's listeners draw exists only on the device until it is read back.
    if (!presenter_.ReadBackView()) return false;
    const SurfacePixels pixels{dib.PixelAddress(0, 0), dib.Pitch(), dib.Width(), dib.Height(), dib.BitsPerPixel()};
    return type == 2 ? WriteJpegFile(systemPath, pixels) : WriteBmpFile(systemPath, pixels);
}
