// The caps: transform and lighting and a pure device are claimed (both are nothing but
// flags here), shader model 3.0, and the GL implementation's texture size.
#include "Caps.h"

#include "GlContext.h"

namespace cinderfall {

HRESULT FillCaps(D3DCAPS9* caps) {
    if (!caps) return D3DERR_CALLFAILED;
    const uint32_t maxTexture = AcquireGl() ? static_cast<uint32_t>(Limits().maxTextureSize) : 0;
    *caps = D3DCAPS9{D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE, D3DVS_VERSION(3, 0),
                     D3DPS_VERSION(3, 0), maxTexture, maxTexture};
    return D3D_OK;
}

bool CanMultisample(uint32_t samples) {
    if (samples == 0) return true;
    return samples >= 2 && samples <= 16 && AcquireGl() && samples <= static_cast<uint32_t>(Limits().maxSamples);
}

} // namespace cinderfall
