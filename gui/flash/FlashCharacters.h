// FlashCharacters: the resources a loaded movie plays with, made from its defining tags:
// shapes and sprites by id, bitmaps as surfaces, sounds prepared under pool numbers.
#pragma once

#include "FlashServices.h"
#include "FlashSoundPort.h"
#include "SwfMovie.h"

#include <cstdint>
#include <map>

class FlashCharacters {
  public:
    // Both must outlive this object: its destruction releases bitmaps and sounds.
    FlashCharacters(FlashServices& services, FlashSoundPort& sounds) : services_(services), sounds_(sounds) {}
    FlashCharacters(const FlashCharacters&) = delete;
    FlashCharacters& operator=(const FlashCharacters&) = delete;
    ~FlashCharacters();

    // Walks the movie's tags in order; the first failure stops the walk and gives false,
    // keeping what was defined before it until the next release.
    bool DefineCharacters(const SwfMovie& movie);
    // False when the sound was never defined, else whether the sound library started it.
    bool StartSound(const CSWFTagStartSound& tag);
    void StopSounds();
    // Gives every sound number back to the pool and forgets the sounds.
    void ReleaseSounds();
    // Releases every bitmap surface and forgets the bitmaps; without a bound surface factory
    // they are only forgotten.
    void ReleaseBitmaps();
    // Forgets the shapes and sprites (their records belong to the movie).
    void ClearCharacters() { characters_.clear(); }

    // A DefineShape or DefineSprite record of the movie, or null.
    const CSWFTag* FindCharacter(uint16_t id) const;
    // The bitmap's surface (the dictionary keeps its reference), or null.
    ISurface* FindBitmap(uint16_t id) const;
    // The sound number the sound is prepared under, or -1.
    int32_t FindSoundNumber(uint16_t id) const;

  private:
    bool DefineShape(const CSWFTagDefineShape& shape);
    bool DefineSprite(const CSWFTagDefineSprite& sprite);
    bool DefineBitmap(const CSWFTagDefineBitsLossless2& bitmap);
    bool DefineSound(const CSWFTagDefineSound& sound);
    bool DefineCharacter(uint16_t id, const CSWFTag& record, const char* duplicateMessage);

    FlashServices& services_;
    FlashSoundPort& sounds_;
    std::map<uint16_t, const CSWFTag*> characters_;
    std::map<uint16_t, ISurface*> bitmaps_;
    std::map<uint16_t, int32_t> soundNumbers_;
};
