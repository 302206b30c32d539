// The surface factory library's export and its factory: only 32-bit surfaces are made.
#include "Surface.h"
#include "SurfaceFactory.h"

#include <new>
#include <type_traits>

// Each accepted CreateInterface call makes a new factory, and its methods choose the planes and
// leave the rest to CSurface::Make. The two colour methods answer any depth but 32 with null; a
// refused size or lack of memory gives null from Make.
ISurface* CSurfaceFactory::Create(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return bitsPerPixel == 32 ? CSurface::Make(width, height, CSurface::Planes::ColorAndAlpha) : nullptr;
}

ISurface* CSurfaceFactory::CreatePixelOnly(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return bitsPerPixel == 32 ? CSurface::Make(width, height, CSurface::Planes::ColorOnly) : nullptr;
}

ISurface* CSurfaceFactory::CreateAlphaOnly(int32_t width, int32_t height) {
    return CSurface::Make(width, height, CSurface::Planes::AlphaOnly);
}

ORBISK_EXPORT IInterface* CreateInterface(const GUID* iid) {
    if (!iid || !IsEqualGuid(*iid, IID_ISurfaceFactory)) return nullptr;
    return new (std::nothrow) CSurfaceFactory;
}

// The build stops if the export's signature drifts from CreateInterfaceFunction.
static_assert(std::is_same_v<decltype(&CreateInterface), CreateInterfaceFunction>);
