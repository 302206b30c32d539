// Test helpers of the Flash side: the engine's services over the built compression and
// surface libraries, a recording sound port, and short ways to build movies' tags.
#pragma once

#include "FlashServices.h"
#include "FlashSoundPort.h"
#include "OutsideInterface.h"
#include "SwfBuilder.h"
#include "SwfMovie.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Real decompressor and surface factory; messages are kept in UTF-8.
class FlashTestServices final : public FlashServices {
  public:
    FlashTestServices();
    IDecompressor* Decompressor() override { return withDecompressor ? decompressor_.get() : nullptr; }
    ISurfaceFactory* SurfaceFactory() override { return withFactory ? factory_.get() : nullptr; }
    void ShowMessage(const char* text) override;

    bool withDecompressor = true;
    bool withFactory = true;
    std::vector<std::string> messages;

  private:
    COutsideObject<IDecompressor> decompressor_;
    COutsideObject<ISurfaceFactory> factory_;
};

// Numbers from 1000 up, a fixed number of them; every call is written to the log.
class RecordingSoundPort final : public FlashSoundPort {
  public:
    int32_t Allocate() override;
    void Free(int32_t number) override;
    bool PrepareFromMemory(int32_t number, const void* image, int32_t size) override;
    bool Play(int32_t number) override;
    void Stop(int32_t number) override;

    int32_t freeNumbers = 256;
    bool prepareSucceeds = true;
    std::vector<std::string> log;
    std::vector<uint8_t> lastImage;

  private:
    int32_t next_ = 1000;
};

// The movie's warnings in UTF-8.
std::string WarningsText(const SwfMovie& movie);

// Tag bodies with sensible defaults.
std::vector<uint8_t> DefineShapeBody(uint16_t shapeId, uint16_t bitmapId);
std::vector<uint8_t> DefineSoundBody(uint16_t soundId, int format, int rate, int size, int type,
                                     const std::vector<uint8_t>& samples);
// Pixels are A, R, G, B per pixel, compressed as the tag stores them.
std::vector<uint8_t> DefineBitsLosslessBody(uint16_t id, uint16_t width, uint16_t height,
                                            const std::vector<uint8_t>& pixels, int format = 5);
std::vector<uint8_t> PlaceObject2Body(uint16_t depth, uint16_t characterId);

struct SwfMatrixTerms {
    std::optional<std::pair<int32_t, int32_t>> scale, rotate; // 16.16
    int32_t translateX = 0, translateY = 0;                   // twips
};
struct SwfColorTerms {
    std::optional<std::vector<int32_t>> mult, add; // r, g, b, a each
};
// A PlaceObject2 body with the parts given; a placement without a character changes the
// object at its depth.
std::vector<uint8_t> PlacementBody(uint16_t depth, std::optional<uint16_t> characterId,
                                   std::optional<SwfMatrixTerms> matrix = {}, std::optional<SwfColorTerms> color = {});
// A PlaceObject3 body that only sets the blend mode of the object at its depth.
std::vector<uint8_t> BlendModeBody(uint16_t depth, uint8_t blendMode);
// A DefineSprite body of one frame holding the placements' bodies.
std::vector<uint8_t> DefineSpriteBody(uint16_t id, const std::vector<std::vector<uint8_t>>& placements);
std::vector<uint8_t> RemoveObject2Body(uint16_t depth);
std::vector<uint8_t> StartSoundBody(uint16_t soundId);
// A lossless bitmap's pixels, all of one A, R, G, B.
std::vector<uint8_t> SolidPixels(uint16_t width, uint16_t height, uint8_t a, uint8_t r, uint8_t g, uint8_t b);

// A DoAction body, action by action; Body ends it.
class SwfActionList {
  public:
    SwfActionList& Stop() { return Op(0x07); }
    SwfActionList& Pop() { return Op(0x17); }
    SwfActionList& CallFunction() { return Op(0x3D); }
    SwfActionList& GotoFrame(uint16_t frame);
    SwfActionList& ConstantPool(const std::vector<std::string>& constants);
    SwfActionList& PushInteger(int32_t value);
    SwfActionList& PushConstant(uint8_t index);
    SwfActionList& PushString(const std::string& text);
    std::vector<uint8_t> Body() const;

  private:
    SwfActionList& Op(uint8_t code);
    SwfActionList& Long(uint8_t code, const std::vector<uint8_t>& data);
    std::vector<uint8_t> bytes_;
};

// Casts the movie's tag `index` to its record kind (a test failure when it is not there).
template <class Tag> const Tag* TagAt(const SwfMovie& movie, size_t index) {
    if (index >= movie.Tags.size()) {
        ADD_FAILURE() << "no tag " << index;
        return nullptr;
    }
    const Tag* tag = dynamic_cast<const Tag*>(movie.Tags[index].get());
    if (!tag) ADD_FAILURE() << "tag " << index << " has code " << movie.Tags[index]->Code;
    return tag;
}
