// CGStore: the fetch in source order, cutting, file decoding, saving and the CG queries.
#include "CGStore.h"

#include "File.h"
#include "InterfaceFromModule.h"
#include "RefCounted.h"

#include <climits>
#include <vector>

// Turns a CG number into a surface by asking the cache, the loose folder, the archive and the OBD
// file in that order, and files what it had to decode in the cache. FetchCut and GetMetrics go
// through Fetch, so they fill the cache too, while Exists and GetFormat ask the sources directly
// and make no surface. A surface handed out carries a reference that the caller must release. The
// encoder is owned here and released at the end; the public pointers are only borrowed.
CGStore::~CGStore() {
    ReleaseInterface(encoder_);
}

// Uses up the reference on the bytes whatever the outcome, so the result of a Load can be passed
// straight in, null included.
ISurface* CGStore::DecodeMemory(IMemory* bytes) {
    if (!bytes) return nullptr;
    ISurface* surface = decoder && bytes->GetBuffer() ? decoder->Decode(bytes->GetBuffer(), bytes->GetSize()) : nullptr;
    bytes->Release();
    return surface;
}

ISurface* CGStore::Fetch(int32_t cg) {
    if (ISurface* cached = cache.Find(cg)) return cached;
    ISurface* surface = looseFolder.Load(cg, decoder, surfaceFactory);
    if (!surface) {
        // A loose file that is listed but fails to load also ends up here, so the archive or the
        // OBD file can still supply the CG.
        if (archive && archive->Exists(cg))
            surface = DecodeMemory(archive->Load(cg));
        else if (obdFile)
            surface = DecodeMemory(obdFile->Load(cg));
        if (!surface) return nullptr;
    }
    // The cache takes a reference of its own; the one from decoding stays with the caller, so a
    // later eviction cannot free the surface under it.
    cache.Add(cg, surface);
    return surface;
}

ISurface* CGStore::FetchCut(int32_t cg, SpriteRect rect) {
    ISurface* source = Fetch(cg);
    if (!source) return nullptr;
    const int32_t width = source->Width(), height = source->Height();
    // 64-bit edges: the rectangle comes from the game unchecked.
    int64_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Cutting the left or top edge shortens the size as well: x -10 with width 50 becomes 0 and
    // 40, and a CG 30 wide then leaves 30. A rectangle wholly outside ends with a size of 0 or
    // less.
    if (x < 0) w += x, x = 0;
    if (x + w > width) w = width - x;
    if (y < 0) h += y, y = 0;
    if (y + h > height) h = height - y;
    ISurface* cut = nullptr;
    if (w > 0 && h > 0 && surfaceFactory && graph) {
        const int32_t cutWidth = static_cast<int32_t>(w), cutHeight = static_cast<int32_t>(h);
        if (source->HasPixel() && source->HasAlpha())
            cut = surfaceFactory->Create(cutWidth, cutHeight, source->BitsPerPixel());
        else if (source->HasPixel())
            cut = surfaceFactory->CreatePixelOnly(cutWidth, cutHeight, source->BitsPerPixel());
        else if (source->HasAlpha())
            cut = surfaceFactory->CreateAlphaOnly(cutWidth, cutHeight);
        if (cut) graph->Copy(cut, 0, 0, source, static_cast<int32_t>(x), static_cast<int32_t>(y), cutWidth, cutHeight);
    }
    source->Release();
    return cut;
}

ISurface* CGStore::DecodeFile(const char* systemPath) {
    if (!systemPath || !decoder) return nullptr;
    std::vector<uint8_t> bytes;
    // The decoder takes a 32-bit size.
    if (!platform::ReadWholeFile(systemPath, bytes, INT32_MAX) || bytes.empty()) return nullptr;
    return decoder->Decode(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool CGStore::Save(ISurface* surface, const char* systemPath) {
    // A failed binding leaves the pointer null, so the next save tries again.
    if (!encoder_) encoder_ = static_cast<IEncodeCG*>(CreateInterfaceFromModule("Quistal.dll", &IID_IEncodeCG));
    if (!encoder_ || !surface || !systemPath) return false;
    IMemory* bytes = encoder_->Encode(surface, 0);
    if (!bytes) return false;
    const bool written = bytes->GetBuffer() && platform::WriteWholeFile(systemPath, bytes->GetBuffer(),
                                                                        static_cast<size_t>(bytes->GetSize()));
    bytes->Release();
    return written;
}

bool CGStore::Exists(int32_t cg) {
    if (archive && archive->Exists(cg)) return true;
    if (obdFile && obdFile->Exists(cg)) return true;
    return looseFolder.Exists(cg);
}

bool CGStore::GetMetrics(int32_t cg, CGMetrics& metrics) {
    ISurface* surface = Fetch(cg);
    if (!surface) return false;
    metrics = {surface->Width(), surface->Height(),  surface->BitsPerPixel(), surface->Pitch(),
               surface->AlphaPitch(), surface->HasPixel() ? 1 : 0, surface->HasAlpha() ? 1 : 0};
    surface->Release();
    return true;
}

int32_t CGStore::GetFormat(int32_t cg) {
    IMemory* bytes = obdFile ? obdFile->Load(cg) : nullptr;
    if (!bytes) return -1;
    // Bytes that were loaded but cannot be examined, for want of a decoder or a buffer, give 0 and
    // not the -1 of a missing CG.
    const int32_t format = decoder && bytes->GetBuffer() ? decoder->GetFormat(bytes->GetBuffer(), bytes->GetSize()) : 0;
    bytes->Release();
    return format;
}
