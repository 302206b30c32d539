// CSWFTag and its kinds: the tag records of a movie, as the reader keeps them. Defining
// tags carry their data; playback (frames, dictionaries) is built from them elsewhere.
#pragma once

#include "SwfActions.h"
#include "SwfTransforms.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSWFTag {
  public:
    enum : int32_t {
        kEnd = 0,
        kShowFrame = 1,
        kDefineShape = 2,
        kDoAction = 12,
        kDefineSound = 14,
        kStartSound = 15,
        kDefineBitsLossless2 = 36,
        kPlaceObject2 = 26,
        kRemoveObject2 = 28,
        kDefineSprite = 39,
    };

    explicit CSWFTag(int32_t code) : Code(code) {}
    virtual ~CSWFTag() = default;

    int32_t Code;
};

class CSWFTagEnd final : public CSWFTag {
  public:
    CSWFTagEnd() : CSWFTag(kEnd) {}
};

class CSWFTagShowFrame final : public CSWFTag {
  public:
    CSWFTagShowFrame() : CSWFTag(kShowFrame) {}
};

// Only bitmap-filled shapes are understood: the shape stands for its bitmap inside its bounds.
class CSWFTagDefineShape final : public CSWFTag {
  public:
    CSWFTagDefineShape() : CSWFTag(kDefineShape) {}
    uint16_t ShapeId = 0;
    uint16_t BitmapId = 0;                          // 0 when no bitmap fill was read
    int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0; // pixels
};

class CSWFTagDoAction final : public CSWFTag {
  public:
    CSWFTagDoAction() : CSWFTag(kDoAction) {}
    std::vector<std::unique_ptr<CSWFAction>> Actions;
};

// Only uncompressed little-endian sounds are kept; Data is the samples as stored.
class CSWFTagDefineSound final : public CSWFTag {
  public:
    CSWFTagDefineSound() : CSWFTag(kDefineSound) {}
    uint16_t SoundId = 0;
    int32_t SoundFormat = 0, SoundRate = 0, SoundSize = 0, SoundType = 0, SoundSampleCount = 0;
    std::vector<uint8_t> Data;
};

class CSWFTagStartSound final : public CSWFTag {
  public:
    CSWFTagStartSound() : CSWFTag(kStartSound) {}
    uint16_t SoundId = 0;
};

// Both lossless bitmap tags: Pixels holds Width x Height pixels of 4 bytes A (reserved
// without alpha), R, G, B; with alpha the colours are premultiplied.
class CSWFTagDefineBitsLossless2 final : public CSWFTag {
  public:
    CSWFTagDefineBitsLossless2() : CSWFTag(kDefineBitsLossless2) {}
    uint16_t CharacterId = 0;
    uint16_t BitmapFormat = 0;
    uint16_t Width = 0, Height = 0;
    bool HasAlpha = false;
    std::vector<uint8_t> Pixels;
};

// Both placement tags give this record; parts not read stay zero and false.
class CSWFTagPlaceObject2 final : public CSWFTag {
  public:
    CSWFTagPlaceObject2() : CSWFTag(kPlaceObject2) {}
    uint16_t Depth = 0;
    bool HasCharacter = false;
    uint16_t CharacterId = 0;
    bool HasMatrix = false;
    SwfMatrix Matrix;
    bool HasColorTransform = false;
    SwfColorTransform ColorTransform;
    bool Move = false;
    bool HasBlendMode = false;
    uint8_t BlendMode = 0;
};

class CSWFTagRemoveObject2 final : public CSWFTag {
  public:
    CSWFTagRemoveObject2() : CSWFTag(kRemoveObject2) {}
    uint16_t Depth = 0;
};

// The placements of all the sprite's frames in order; its frames are not kept apart.
class CSWFTagDefineSprite final : public CSWFTag {
  public:
    CSWFTagDefineSprite() : CSWFTag(kDefineSprite) {}
    uint16_t CharacterId = 0;
    uint16_t FrameCount = 0;
    std::vector<std::unique_ptr<CSWFTagPlaceObject2>> Placements;
};
