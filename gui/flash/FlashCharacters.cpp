// FlashCharacters: the three dictionaries, filled from a movie and emptied on release.
#include "FlashCharacters.h"

#include "Encoding.h"
#include "FlashBitmapPixels.h"
#include "FlashSoundImage.h"
#include "FormatString.h"

// characters_ needs no release here: it only borrows pointers to the movie's records, while the
// other two maps hold resources that must be given back.
FlashCharacters::~FlashCharacters() {
    ReleaseSounds();
    ReleaseBitmaps();
}

bool FlashCharacters::DefineCharacters(const SwfMovie& movie) {
    for (const auto& tag : movie.Tags) {
        bool defined = true;
        switch (tag->Code) {
        // The casts in this switch are unchecked: each Code must belong to the record type named
        // beside it.
        case CSWFTag::kDefineShape:
            defined = DefineShape(static_cast<const CSWFTagDefineShape&>(*tag));
            break;
        case CSWFTag::kDefineSound:
            defined = DefineSound(static_cast<const CSWFTagDefineSound&>(*tag));
            break;
        case CSWFTag::kDefineBitsLossless2:
            defined = DefineBitmap(static_cast<const CSWFTagDefineBitsLossless2&>(*tag));
            break;
        case CSWFTag::kDefineSprite:
            defined = DefineSprite(static_cast<const CSWFTagDefineSprite&>(*tag));
            break;
        // Tags that define nothing, such as ShowFrame, leave `defined` true and the walk goes on.
        default:
            break;
        }
        if (!defined) return false;
    }
    return true;
}

// Shapes and sprites share this one map, so a sprite that reuses a shape's id counts as a
// duplicate; bitmaps and sounds have maps of their own. emplace keeps the first record on a clash.
// The map stores the record's address, so the movie's tags must stay alive until ClearCharacters.
bool FlashCharacters::DefineCharacter(uint16_t id, const CSWFTag& record, const char* duplicateMessage) {
    if (!characters_.emplace(id, &record).second) {
        services_.ShowMessage(FormatString(duplicateMessage, int(id)).c_str());
        return false;
    }
    return true;
}

bool FlashCharacters::DefineShape(const CSWFTagDefineShape& shape) {
    return DefineCharacter(shape.ShapeId, shape,
                           platform::SystemText("シェイプID = %d は既に登録されています"));
}

bool FlashCharacters::DefineSprite(const CSWFTagDefineSprite& sprite) {
    return DefineCharacter(sprite.CharacterId, sprite,
                           platform::SystemText("キャラクタID = %d は既に登録されています"));
}

bool FlashCharacters::DefineBitmap(const CSWFTagDefineBitsLossless2& bitmap) {
    // Tested before a surface is made, so a duplicate leaves nothing to release.
    if (bitmaps_.count(bitmap.CharacterId)) {
        services_.ShowMessage(
            platform::SystemText("DoDefineBitsLossless2において、重複するCharacterIdが出現しました"));
        return false;
    }
    ISurfaceFactory* factory = services_.SurfaceFactory();
    // The copy walks the pixels without a bound of its own, so their size must match exactly: a 10
    // x 4 bitmap needs 160 bytes.
    if (!factory || bitmap.Pixels.size() != size_t(bitmap.Width) * bitmap.Height * 4) return false;
    ISurface* surface = bitmap.HasAlpha ? factory->Create(bitmap.Width, bitmap.Height, 32)
                                        : factory->CreatePixelOnly(bitmap.Width, bitmap.Height, 32);
    if (!surface) return false;
    // CopyFlashBitmapPixels writes Width * 4 bytes into each of Height rows, so a smaller surface
    // or another depth would be overrun; a larger one is fine. No map holds the surface yet, so it
    // is released here.
    if (surface->Width() < bitmap.Width || surface->Height() < bitmap.Height ||
        surface->BitsPerPixel() != 32) {
        surface->Release();
        return false;
    }
    CopyFlashBitmapPixels(bitmap, *surface);
    // From here the map owns the reference, which ReleaseBitmaps gives back.
    bitmaps_.emplace(bitmap.CharacterId, surface);
    return true;
}

bool FlashCharacters::DefineSound(const CSWFTagDefineSound& sound) {
    // Unlike the other kinds, a repeated sound id replaces the earlier sound. The old number is
    // freed first, so the pool can hand it out again below, but the old sound is gone even if the
    // new one fails.
    if (auto old = soundNumbers_.find(sound.SoundId); old != soundNumbers_.end()) {
        sounds_.Free(old->second);
        soundNumbers_.erase(old);
    }
    std::vector<uint8_t> image;
    if (!BuildFlashSoundImage(sound, image)) return false;

    // No free number is treated like a sound the library refused.
    const int32_t number = sounds_.Allocate();
    // The cast to int32 cannot overflow, since BuildFlashSoundImage refuses data that would make
    // the image longer than INT32_MAX.
    if (number < 0 || !sounds_.PrepareFromMemory(number, image.data(), int32_t(image.size()))) {
        services_.ShowMessage(platform::SystemText("Flash内のサウンドデータの読み込みに失敗しました"));
        if (number >= 0) sounds_.Free(number);
        return false;
    }
    soundNumbers_.emplace(sound.SoundId, number);
    return true;
}

bool FlashCharacters::StartSound(const CSWFTagStartSound& tag) {
    const int32_t number = FindSoundNumber(tag.SoundId);
    // The -1 of an unknown id stops here and never reaches the sound library.
    return number >= 0 && sounds_.Play(number);
}

// The numbers stay allocated, so StartSound can play the same sounds again; ReleaseSounds is what
// gives them up.
void FlashCharacters::StopSounds() {
    for (const auto& [id, number] : soundNumbers_)
        sounds_.Stop(number);
}

void FlashCharacters::ReleaseSounds() {
    for (const auto& [id, number] : soundNumbers_)
        sounds_.Free(number);
    soundNumbers_.clear();
}

void FlashCharacters::ReleaseBitmaps() {
    // Without a bound factory the surfaces' library may be gone (unloaded before the
    // engine): they went with it.
    if (services_.SurfaceFactory())
        for (const auto& [id, surface] : bitmaps_)
            surface->Release();
    // Cleared in both cases, so FindBitmap cannot return a released surface and a second call does
    // nothing.
    bitmaps_.clear();
}

const CSWFTag* FlashCharacters::FindCharacter(uint16_t id) const {
    const auto found = characters_.find(id);
    return found == characters_.end() ? nullptr : found->second;
}

ISurface* FlashCharacters::FindBitmap(uint16_t id) const {
    const auto found = bitmaps_.find(id);
    return found == bitmaps_.end() ? nullptr : found->second;
}

int32_t FlashCharacters::FindSoundNumber(uint16_t id) const {
    const auto found = soundNumbers_.find(id);
    return found == soundNumbers_.end() ? -1 : found->second;
}
