// CGetSurface: lookups of the scene, reporting numbers without a surface.
#include "CGetSurface.h"

#include "Encoding.h"
#include "SpriteTable.h"

CGetSurface::CGetSurface(SpriteTable& table, CErrorMessage& reporter) : table_(table), reporter_(reporter) {
    reporter_.AddRef();
}

CGetSurface::~CGetSurface() {
    reporter_.Release();
}

// An unknown number, a sprite without a surface and a failed copy all end in the same report and a
// null result.
ISurface* CGetSurface::Change(int32_t spriteNumber) {
    if (!table_.FindSprite(spriteNumber)) return Invalid(spriteNumber);
    ISurface* surface = table_.GetWritableSurface(spriteNumber);
    return surface ? surface : Invalid(spriteNumber);
}

// Returns the surface without making it private, so it is for reading: writing through it would
// also alter any back-scene record sharing it.
ISurface* CGetSurface::ChangeConst(int32_t spriteNumber) {
    const SpriteRecord* record = table_.FindSprite(spriteNumber);
    return record && record->surface ? record->surface : Invalid(spriteNumber);
}

ISurface* CGetSurface::Invalid(int32_t spriteNumber) {
    reporter_.Open(platform::SystemText("無効なスプライト番号が使用された\nSP=%d\n(CGetSurface::Change)\n"), spriteNumber);
    return nullptr;
}
