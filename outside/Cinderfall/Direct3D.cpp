// The factory: one adapter (0) and one device type (HAL).
#include "Direct3D.h"

#include "Caps.h"
#include "Device.h"
#include "Texture.h"
#include "WindowBackend.h"

#include <SDL.h>

namespace cinderfall {

namespace {

// Shared gate for the queries that name a device type; reference and software device types are
// refused.
bool IsOurAdapter(uint32_t adapter, D3DDEVTYPE type) { return adapter == D3DADAPTER_DEFAULT && type == D3DDEVTYPE_HAL; }

// Without a display running, the desktop a headless window pretends to be on.
constexpr D3DDISPLAYMODE kHeadlessDesktop{1920, 1080, 0, D3DFMT_X8R8G8B8};

} // namespace

HRESULT Direct3D::CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, int32_t windowed,
                                             D3DMULTISAMPLE_TYPE multiSample, uint32_t* qualityLevels) {
    // Cleared before the checks so that a refused request reports no quality levels.
    if (qualityLevels) *qualityLevels = 0;
    if (!IsOurAdapter(adapter, type) || (!IsColorFormat(format) && format != D3DFMT_D16) ||
        !CanMultisample(multiSample))
        return D3DERR_CALLFAILED;
    // One level means that quality 0 is the only valid choice.
    if (qualityLevels) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    if (!IsOurAdapter(adapter, type) || !IsColorFormat(adapterFormat)) return D3DERR_CALLFAILED;
    // The mask rejects any usage bit other than these two, while usage 0 passes as a plain texture
    // or surface.
    const bool colour = IsColorFormat(checkFormat) && !(usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) &&
                        (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE);
    // Depth usage is compared exactly, so adding the dynamic bit fails, and so does asking for a
    // depth texture.
    const bool depth = checkFormat == D3DFMT_D16 && usage == D3DUSAGE_DEPTHSTENCIL && resourceType == D3DRTYPE_SURFACE;
    return colour || depth ? D3D_OK : D3DERR_CALLFAILED;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    return IsOurAdapter(adapter, type) ? FillCaps(caps) : D3DERR_CALLFAILED;
}

HRESULT Direct3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
    if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_CALLFAILED;
    *mode = kHeadlessDesktop;
    // SDL can answer only once its video part is initialised; if it is not, or the query fails,
    // the headless mode stays in place. The format is reported as X8R8G8B8 whatever the desktop
    // really uses.
    SDL_DisplayMode desktop;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        *mode = D3DDISPLAYMODE{static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
                               static_cast<uint32_t>(desktop.refresh_rate), D3DFMT_X8R8G8B8};
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    // The output is nulled before the other checks, so a refusal never leaves the caller with a
    // stale pointer.
    if (!device) return D3DERR_CALLFAILED;
    *device = nullptr;
    constexpr uint32_t vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // At least one of the two flags must be set; mixed vertex processing alone is refused.
    if (!parameters || !IsOurAdapter(adapter, type) || !(behaviorFlags & vertexProcessing)) return D3DERR_CALLFAILED;
    // The window in the parameters wins, and the focus window is the fallback.
    void* window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    // A separate variable is needed because a Device** does not convert to an IDirect3DDevice9**.
    // The parameters go by reference, so the back-buffer sizes that Create fills in reach the
    // caller's structure.
    Device* made = nullptr;
    const HRESULT result = Device::Create(platform::WindowBackendOfHandle(window), *parameters, &made);
    *device = made;
    return result;
}

} // namespace cinderfall
