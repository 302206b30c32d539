// The CG exports: loading a CG into a sprite, asking about CGs, and the two colour
// operations on a sprite's own pixels.
#include "TamselExports.h"
#include "TheEngine.h"

#include "PixelOperations.h"

ORBISK_EXPORT bool SP_SetCG(int32_t nSP, int32_t nCG) {
    if (nSP <= 0 || nCG <= 0) {
        ReportArgumentError("nSP_SetCG\nnSP=%d\nnCG=%d\n", nSP, nCG);
        return false;
    }
    EngineCore* core = CoreFor("SP_SetCG");
    return core && AttachNewSurface(*core, nSP, core->cgs.Fetch(nCG));
}

ORBISK_EXPORT bool SP_SetCutCG(int32_t nSP, int32_t nCG, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight) {
    EngineCore* core = CoreFor("SP_SetCutCG");
    return core && AttachNewSurface(*core, nSP, core->cgs.FetchCut(nCG, {x, y, nWidth, nHeight}));
}

ORBISK_EXPORT bool CG_IsExist(int32_t nCG) {
    EngineCore* core = CoreFor("CG_IsExist");
    return core && core->cgs.Exists(nCG);
}

ORBISK_EXPORT int32_t CG_GetFormat(int32_t nCG) {
    EngineCore* core = CoreFor("CG_GetFormat");
    return core ? core->cgs.GetFormat(nCG) : -1;
}

ORBISK_EXPORT void CG_BlendAMapBin(int32_t nDstSP, int32_t nDstX, int32_t nDstY, int32_t nSrcSP, int32_t nSrcX,
                                   int32_t nSrcY, int32_t nWidth, int32_t nHeight, int32_t nBorder) {
    IChangeNumToISurface* lookup = CoreFor("CG_BlendAMapBin") ? TheEngine().SurfaceLookup() : nullptr;
    if (!lookup) return;
    ISurface* destination = lookup->Change(nDstSP);
    ISurface* source = lookup->Change(nSrcSP);
    BlendAMapBin(destination, nDstX, nDstY, source, nSrcX, nSrcY, nWidth, nHeight, nBorder);
}

ORBISK_EXPORT void CG_RotateRGB(int32_t nSP, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nRotate) {
    IChangeNumToISurface* lookup = CoreFor("CG_RotateRGB") ? TheEngine().SurfaceLookup() : nullptr;
    if (!lookup) return;
    RotateRGB(lookup->Change(nSP), x, y, nWidth, nHeight, nRotate);
}
