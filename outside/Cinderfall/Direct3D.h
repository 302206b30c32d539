// Direct3D: the factory object the library hands out; it answers questions about the one
// adapter and makes devices.
#pragma once

#include "Direct3D9.h"
#include "RefCounted.h"

namespace cinderfall {

class Direct3D final : public CRefCounted<IDirect3D9, Direct3D> {
  public:
    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, int32_t windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t* qualityLevels) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;
};

} // namespace cinderfall
