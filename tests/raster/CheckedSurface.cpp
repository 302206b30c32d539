// CheckedSurface: guard pages from mmap and mprotect, padding poison, query log.
#include "CheckedSurface.h"

#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Asked at run time because mprotect works on whole pages, whose size depends on the system.
size_t PageSize() {
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Rounds up to a multiple of unit: 5000 with unit 4096 gives 8192, while 4096 stays 4096.
size_t RoundUp(size_t value, size_t unit) {
    return (value + unit - 1) / unit * unit;
}

} // namespace

CheckedSurface::CheckedSurface(int32_t width, int32_t height, bool hasAlpha, Guard guard,
                               int32_t paddingPixels)
    : width_(width), height_(height), pitch_(4 * (width + paddingPixels)), hasAlpha_(hasAlpha) {
    const size_t page = PageSize();
    // A negative height counts as zero. The body below still gets one page, so that an empty plane
    // has a valid address.
    const size_t planeBytes = static_cast<size_t>(pitch_) * (height > 0 ? height : 0);
    const size_t body = RoundUp(planeBytes > 0 ? planeBytes : 1, page);
    mappingSize_ = body + 2 * page;
    void* mapping = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("mmap");
    mapping_ = static_cast<uint8_t*>(mapping);
    // The mapping is guard page, body, guard page. Any access to a guard page faults at once, at
    // the instruction that made it.
    mprotect(mapping_, page, PROT_NONE);
    mprotect(mapping_ + page + body, page, PROT_NONE);
    // The plane is flush with one guard page only. A 4 by 4 surface with 3 padding pixels has a
    // pitch of 28 and 112 bytes; with 4096-byte pages, AfterPlane starts it 3984 bytes into the
    // body.
    plane_ = guard == Guard::BeforePlane ? mapping_ + page : mapping_ + page + body - planeBytes;
    // Poisons the whole plane first. The loops after it clear just the pixels, which leaves
    // kPadding in the row padding.
    for (size_t offset = 0; offset + 4 <= planeBytes; offset += 4)
        std::memcpy(plane_ + offset, &kPadding, 4);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            At(x, y) = 0;
}

CheckedSurface::~CheckedSurface() {
    // Releases body and guard pages together. Copying is deleted in the class, so the mapping has
    // a single owner.
    munmap(mapping_, mappingSize_);
}

uint32_t& CheckedSurface::At(int32_t x, int32_t y) {
    // No bounds check: PaddingIntact relies on reaching columns from width_ up to the pitch.
    return *reinterpret_cast<uint32_t*>(plane_ + static_cast<ptrdiff_t>(y) * pitch_ + 4 * x);
}

uint32_t CheckedSurface::At(int32_t x, int32_t y) const {
    return *reinterpret_cast<const uint32_t*>(plane_ + static_cast<ptrdiff_t>(y) * pitch_ + 4 * x);
}

std::vector<uint32_t> CheckedSurface::Pixels() const {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width_) * height_);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            pixels.push_back(At(x, y));
    return pixels;
}

// Needs at least width times height values, in the row order that Pixels() returns.
void CheckedSurface::SetPixels(const std::vector<uint32_t>& pixels) {
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            At(x, y) = pixels[static_cast<size_t>(y) * width_ + x];
}

// Without padding pixels the inner loop never runs and the result is true.
bool CheckedSurface::PaddingIntact() const {
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = width_; x < pitch_ / 4; ++x)
            if (At(x, y) != kPadding) return false;
    return true;
}

uint8_t* CheckedSurface::PixelAddress(int32_t x, int32_t y) {
    queries_.push_back("PixelAddress(" + std::to_string(x) + "," + std::to_string(y) + ")");
    // Any corner, also one outside the plane: computed without forming an invalid pointer.
    const uintptr_t address = reinterpret_cast<uintptr_t>(plane_) +
                              static_cast<uintptr_t>(static_cast<intptr_t>(y) * pitch_) +
                              static_cast<uintptr_t>(static_cast<intptr_t>(x) * 4);
    return reinterpret_cast<uint8_t*>(address);
}

// There is no separate alpha plane, whatever HasAlpha() answers, so the address is null and
// AlphaPitch() is 0.
uint8_t* CheckedSurface::AlphaAddress(int32_t, int32_t) {
    queries_.push_back("AlphaAddress");
    return nullptr;
}
// Logs the call, as the other overridden queries do. PlaneWidth() gives the same value without
// leaving a trace in the log.
int32_t CheckedSurface::Width() {
    queries_.push_back("Width");
    return width_;
}
int32_t CheckedSurface::Height() {
    queries_.push_back("Height");
    return height_;
}
int32_t CheckedSurface::BitsPerPixel() {
    queries_.push_back("BitsPerPixel");
    return 32;
}
int32_t CheckedSurface::Pitch() {
    queries_.push_back("Pitch");
    return pitch_;
}
int32_t CheckedSurface::AlphaPitch() {
    queries_.push_back("AlphaPitch");
    return 0;
}
bool CheckedSurface::HasPixel() {
    queries_.push_back("HasPixel");
    return true;
}
bool CheckedSurface::HasAlpha() {
    queries_.push_back("HasAlpha");
    return hasAlpha_;
}
