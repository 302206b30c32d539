// The CG exports: loading a CG into a sprite, asking about CGs, and the two colour
// operations on a sprite's own pixels.
#include "TamselExports.h"
#include "TheEngine.h"

#include "PixelOperations.h"

#include "IVMStruct.h"

#include <cstdio>

// Puts pictures from the CG store into numbered sprites, answers questions about CGs, and changes
// the pixels of existing sprites. The loading calls pass what the store fetches, cuts or decodes
// straight to AttachNewSurface, whose answer becomes theirs. The pixel operations go another way:
// they turn sprite numbers into surfaces through the engine's surface lookup and work on them in
// place. Each call asks CoreFor for the engine core first and gives a failure answer, or does
// nothing, when there is none.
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
    // The rectangle goes to the store in the order left, top, width, height. Neither it nor the
    // two numbers are checked here, unlike in SP_SetCG.
    return core && AttachNewSurface(*core, nSP, core->cgs.FetchCut(nCG, {x, y, nWidth, nHeight}));
}

ORBISK_EXPORT bool SP_SetCGFromFile(int32_t nSP, IString* path) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_SetCGFromFile");
        // Both the string object and its text may be null, so both are tested before TextOf reads
        // them.
        if (!core || !path || !path->Get()) return false;
        return AttachNewSurface(*core, nSP, core->cgs.DecodeFile(TextOf(path).c_str()));
    });
}

ORBISK_EXPORT bool SP_SaveCG(int32_t nSP, IString* path) {
    return Guarded(false, [&] {
        EngineCore* core = CoreFor("SP_SaveCG");
        if (!core || !path || !path->Get()) return false;
        SpriteRecord* sprite = nSP > 0 ? core->table.FindSprite(nSP) : nullptr;
        // A missing sprite and one without a surface both reach Save as null, and Save decides the
        // answer.
        return core->cgs.Save(sprite ? sprite->surface : nullptr, TextOf(path).c_str());
    });
}

ORBISK_EXPORT bool CG_IsExist(int32_t nCG) {
    EngineCore* core = CoreFor("CG_IsExist");
    return core && core->cgs.Exists(nCG);
}

ORBISK_EXPORT int32_t CG_GetFormat(int32_t nCG) {
    EngineCore* core = CoreFor("CG_GetFormat");
    // -1 is the answer when there is no core; otherwise the store's own answer is passed on.
    return core ? core->cgs.GetFormat(nCG) : -1;
}

// The seven int members width, height, bits per pixel, pitch, alpha pitch, has pixels and has
// alpha; a structure of another shape is reported and left alone.
ORBISK_EXPORT bool CG_GetMetrics(int32_t nCG, IVMStruct3* metrics) {
    EngineCore* core = CoreFor("CG_GetMetrics");
    CGMetrics figures{};
    if (!core || !core->cgs.GetMetrics(nCG, figures)) return false;
    if (!metrics) return false;
    CErrorMessage& reporter = ArgumentReporter();
    constexpr int32_t kMembers = 7;
    // A structure with more than seven members is accepted, and the extra ones are left as they
    // are.
    if (metrics->GetNumof() < kMembers) {
        reporter.ReportText(platform::SystemText("CG_GetMetrics内部エラー\n構造体メンバー個数不足"));
        return false;
    }
    // All seven types are checked before the first value is written, so a refused structure is
    // never half filled. The member number in the report counts from 0.
    for (int32_t i = 0; i < kMembers; ++i)
        if (metrics->GetType(i) != kVMTypeInt) {
            char text[512];
            std::snprintf(text, sizeof text, platform::SystemText("CG_GetMetrics内部エラー\n構造体メンバー型異常\n%d番のメンバ"), i);
            reporter.ReportText(text);
            return false;
        }
    // The order of this array is the contract with the script's structure: value i goes into
    // member i.
    const int32_t values[kMembers] = {figures.width, figures.height,     figures.bitsPerPixel, figures.pitch,
                                      figures.alphaPitch, figures.hasPixel, figures.hasAlpha};
    for (int32_t i = 0; i < kMembers; ++i)
        metrics->SetValue(i, &values[i]);
    return true;
}

ORBISK_EXPORT void CG_BlendAMapBin(int32_t nDstSP, int32_t nDstX, int32_t nDstY, int32_t nSrcSP, int32_t nSrcX,
                                   int32_t nSrcY, int32_t nWidth, int32_t nHeight, int32_t nBorder) {
    // The core is asked for first, so the lookup is fetched only once the engine has started;
    // without either, no pixel is touched.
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
