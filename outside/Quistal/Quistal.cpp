// The CG encoder library: PNG files of 32-bit surfaces through libpng, into a buffer.
// libpng reports errors by longjmp; the buffer that must survive one is owned by the
// caller of the function that calls setjmp.
#include "ICGCodec.h"

#include "MemoryBlock.h"
#include "RefCounted.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// Turns a 32-bit surface into a PNG held in a memory block. Encode checks the surface, makes the
// block and the libpng structures and calls WriteImage, which converts one row at a time; libpng
// hands its output to WriteBytes, which grows the block as needed. PngWrite ties them together
// through libpng's io pointer, and Encode frees its row and settles the block however WriteImage
// ends.
struct PngWrite {
    CMemoryBlock* memory;
    // Bytes written so far; the block's own size is the room, often larger until Encode trims it.
    int32_t used;
    png_bytep row; // one row of the file's pixels
};

void WriteBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    // Subtracting keeps the test itself from overflowing, and what passes it fits the int32 sum
    // below.
    if (count > static_cast<size_t>(INT32_MAX - write->used)) png_error(png, "too large");
    const int32_t needed = write->used + static_cast<int32_t>(count);
    if (needed > write->memory->GetSize()) {
        // Doubling keeps reallocations few: with 65536 bytes of room and 65600 needed, the block
        // grows to 131072. The exact need is taken when doubling falls short or would pass
        // INT32_MAX.
        const int64_t doubled = int64_t{write->memory->GetSize()} * 2;
        const int32_t grown =
            static_cast<int32_t>(doubled > needed && doubled <= INT32_MAX ? doubled : needed);
        if (!write->memory->Resize(grown)) png_error(png, "out of memory");
    }
    std::memcpy(write->memory->GetBuffer() + write->used, bytes, count);
    write->used = needed;
}

void FlushBytes(png_structp) {}
void OnError(png_structp png, png_const_charp) {
    // libpng requires that its error handler not return; while WriteImage runs, the jump lands at
    // its setjmp.
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

bool WriteImage(png_structp png, png_infop info, ISurface* surface, PngWrite* write) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int32_t width = surface->Width();
    const int32_t height = surface->Height();
    const bool alpha = surface->HasAlpha();
    const bool color = surface->HasPixel();
    const int channels = alpha ? 4 : 3;
    // The row is kept in the record, not in a local, so Encode can still free it after a jump.
    // Widening first makes the product a size_t.
    write->row = static_cast<png_bytep>(std::malloc(size_t{static_cast<uint32_t>(width)} * channels));
    if (!write->row) return false;

    png_set_write_fn(png, write, WriteBytes, FlushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = surface->PixelAddress(0, y);
        png_bytep out = write->row;
        // The colour of an alpha-only surface carries nothing and is written as black.
        for (int32_t x = 0; x < width; ++x, in += 4, out += channels) {
            // The surface holds B, G, R, A and PNG wants red first: 10 20 30 FF is written as 30
            // 20 10 FF.
            out[0] = color ? in[2] : 0;
            out[1] = color ? in[1] : 0;
            out[2] = color ? in[0] : 0;
            if (alpha) out[3] = in[3];
        }
        png_write_row(png, write->row);
    }
    png_write_end(png, nullptr);
    return true;
}

class CEncodeCG final : public CRefCounted<IEncodeCG, CEncodeCG> {
  public:
    IMemory* Encode(ISurface* surface, int32_t type) override {
        if (type != 0 || !surface || surface->BitsPerPixel() != 32 || surface->Width() <= 0 ||
            surface->Height() <= 0 || (!surface->HasPixel() && !surface->HasAlpha()))
            return nullptr;
        PngWrite write{new (std::nothrow) CMemoryBlock, 0, nullptr};
        if (!write.memory || !write.memory->Alloc(64 * 1024)) {
            if (write.memory) write.memory->Release();
            return nullptr;
        }
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        bool ok = info && WriteImage(png, info, surface, &write);
        png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
        std::free(write.row);
        // Trims the spare room, so the block's size becomes the file's length.
        ok = ok && write.memory->Resize(write.used);
        if (!ok) {
            write.memory->Release();
            return nullptr;
        }
        return write.memory;
    }
};

} // namespace

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_IEncodeCG)) return nullptr;
    return new (std::nothrow) CEncodeCG;
}

static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
