// CGStore: where the engine's CGs come from: the cache, the loose development folders, the
// CG archive and the OBD file, decoded once and filed in the cache; and saving a surface.
#pragma once

#include "CGCache.h"
#include "ICGCodec.h"
#include "IGraph3.h"
#include "IOBDFile.h"
#include "IVRCArchive.h"
#include "LooseCGFolder.h"
#include "SpriteRecord.h"

#include <cstdint>

// What GetMetrics answers, in the order the game's structure holds it.
struct CGMetrics {
    int32_t width, height, bitsPerPixel, pitch, alphaPitch, hasPixel, hasAlpha;
};

class CGStore {
  public:
    CGStore() = default;
    CGStore(const CGStore&) = delete;
    CGStore& operator=(const CGStore&) = delete;
    ~CGStore();

    // The CG with one reference for the caller, or null. A CG that the archive lists but
    // cannot give or decode fails: the OBD file is then not tried.
    ISurface* Fetch(int32_t cg);
    // A new surface holding the part of the CG inside the rectangle (cut to the CG); null
    // when nothing is left or the CG cannot be had.
    ISurface* FetchCut(int32_t cg, SpriteRect rect);
    // The image file decoded, not cached; null when it cannot be read or decoded.
    ISurface* DecodeFile(const char* systemPath);
    // The surface encoded as an image file that replaces `systemPath` whole or not at all.
    bool Save(ISurface* surface, const char* systemPath);
    bool Exists(int32_t cg);
    bool GetMetrics(int32_t cg, CGMetrics& metrics);
    // The format code of the OBD file's bytes of the CG; -1 when the OBD file lacks it.
    int32_t GetFormat(int32_t cg);

    // Borrowed from the engine core, which holds their references.
    IDecodeCG* decoder = nullptr;
    ISurfaceFactory* surfaceFactory = nullptr;
    IGraph3* graph = nullptr;
    IVRCArchive* archive = nullptr; // null without an archive
    IOBDFile* obdFile = nullptr;
    CGCache cache;
    LooseCGFolder looseFolder;

  private:
    ISurface* DecodeMemory(IMemory* bytes);

    IEncodeCG* encoder_ = nullptr; // one reference once bound; bound at the first save
};
