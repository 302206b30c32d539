// Test helpers of the Flash side.
#include "FlashTestSupport.h"

#include "Encoding.h"

FlashTestServices::FlashTestServices()
    : decompressor_("Sablewick.so", IID_IDecompressor), factory_("Glimmerine.so", IID_ISurfaceFactory) {}

void FlashTestServices::ShowMessage(const char* text) {
    messages.push_back(platform::Cp932ToUtf8(text));
}

int32_t RecordingSoundPort::Allocate() {
    if (freeNumbers == 0) return -1;
    --freeNumbers;
    log.push_back("allocate " + std::to_string(next_));
    return next_++;
}

void RecordingSoundPort::Free(int32_t number) {
    ++freeNumbers;
    log.push_back("free " + std::to_string(number));
}

bool RecordingSoundPort::PrepareFromMemory(int32_t number, const void* image, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(image);
    lastImage.assign(bytes, bytes + size);
    log.push_back("prepare " + std::to_string(number));
    return prepareSucceeds;
}

bool RecordingSoundPort::Play(int32_t number) {
    log.push_back("play " + std::to_string(number));
    return true;
}

void RecordingSoundPort::Stop(int32_t number) {
    log.push_back("stop " + std::to_string(number));
}

std::string WarningsText(const SwfMovie& movie) {
    return platform::Cp932ToUtf8(movie.Warnings);
}

std::vector<uint8_t> DefineShapeBody(uint16_t shapeId, uint16_t bitmapId) {
    SwfBits bits;
    bits.U16(shapeId)
        .Rect(0, 200, 0, 100)
        .U8(1)
        .U8(0x41)
        .U16(bitmapId)
        .Matrix(std::pair{20 << 16, 20 << 16}, {}, 0, 0);
    return bits.Data();
}

std::vector<uint8_t> DefineSoundBody(uint16_t soundId, int format, int rate, int size, int type,
                                     const std::vector<uint8_t>& samples) {
    SwfBits bits;
    bits.U16(soundId).Bits(format, 4).Bits(rate, 2).Bits(size, 1).Bits(type, 1).U32(uint32_t(samples.size()));
    return bits.Bytes(samples).Data();
}

std::vector<uint8_t> DefineBitsLosslessBody(uint16_t id, uint16_t width, uint16_t height,
                                            const std::vector<uint8_t>& pixels, int format) {
    SwfBits bits;
    return bits.U16(id).U8(format).U16(width).U16(height).Bytes(SwfZlib(pixels)).Data();
}

std::vector<uint8_t> PlaceObject2Body(uint16_t depth, uint16_t characterId) {
    SwfBits bits;
    // HasCharacter and HasMatrix.
    return bits.U8(0x06).U16(depth).U16(characterId).Matrix({}, {}, 40, -60).Data();
}
