// Test helpers of the Flash side.
#include "FlashTestSupport.h"

#include "Encoding.h"

// Gives the Flash tests their surroundings: services backed by real libraries, a sound port that
// logs calls instead of playing, and builders for tag bodies and action lists. The body builders
// return only what follows a tag's header; the caller adds the header through SwfBuilder::Tag or
// SwfTagBytes. Action methods append to one buffer in call order and return the list for chaining,
// and Body closes it with the end action. The builders do not check that their arguments agree, so
// tests can also make bodies that contradict themselves.
FlashTestServices::FlashTestServices()
    : decompressor_("Sablewick.so", IID_IDecompressor), factory_("Glimmerine.so", IID_ISurfaceFactory) {}

// The text arrives in code page 932; converted here, it can be compared with the UTF-8 literals in
// the tests.
void FlashTestServices::ShowMessage(const char* text) {
    messages.push_back(platform::Cp932ToUtf8(text));
}

// Numbers only count up and are not handed out again: allocate, free, allocate gives 1000 and then
// 1001, so a log line names one allocation without doubt. With none left the result is -1 and
// nothing is logged.
int32_t RecordingSoundPort::Allocate() {
    if (freeNumbers == 0) return -1;
    --freeNumbers;
    log.push_back("allocate " + std::to_string(next_));
    return next_++;
}

// Raises the count without checking the number, so a test finds numbers that were kept by
// comparing freeNumbers with its starting value.
void RecordingSoundPort::Free(int32_t number) {
    ++freeNumbers;
    log.push_back("free " + std::to_string(number));
}

bool RecordingSoundPort::PrepareFromMemory(int32_t number, const void* image, int32_t size) {
    const auto* bytes = static_cast<const uint8_t*>(image);
    // Copied, because the image belongs to the caller and may be gone when the test looks at it.
    // This and the log line happen even when the call is set to fail.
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
    // The bounds are in twips, 20 to a pixel, so the shape is 10 x 5 pixels. There is one fill
    // style, a bitmap whose 16.16 scale of 20 makes one bitmap pixel cover 20 twips, and the body
    // ends after it.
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
    // The four codes share one byte, first field highest: format 3, rate 3, size 1 and type 1 make
    // 0x3F. The sample count written is the number of bytes, whatever the sample size.
    bits.U16(soundId).Bits(format, 4).Bits(rate, 2).Bits(size, 1).Bits(type, 1).U32(uint32_t(samples.size()));
    return bits.Bytes(samples).Data();
}

std::vector<uint8_t> DefineBitsLosslessBody(uint16_t id, uint16_t width, uint16_t height,
                                            const std::vector<uint8_t>& pixels, int format) {
    SwfBits bits;
    // The stated size is not compared with the pixels, which lets tests store too few or too many.
    return bits.U16(id).U8(format).U16(width).U16(height).Bytes(SwfZlib(pixels)).Data();
}

std::vector<uint8_t> PlaceObject2Body(uint16_t depth, uint16_t characterId) {
    SwfBits bits;
    // HasCharacter and HasMatrix.
    return bits.U8(0x06).U16(depth).U16(characterId).Matrix({}, {}, 40, -60).Data();
}

std::vector<uint8_t> PlacementBody(uint16_t depth, std::optional<uint16_t> characterId,
                                   std::optional<SwfMatrixTerms> matrix, std::optional<SwfColorTerms> color) {
    SwfBits bits;
    // Without a character the move flag is set instead: character and matrix give 0x06, a matrix
    // alone 0x05. The fields below must follow in this order, since the flags only say which are
    // present.
    bits.U8((color ? 0x08 : 0) | (matrix ? 0x04 : 0) | (characterId ? 0x02 : 0) | (characterId ? 0 : 0x01));
    bits.U16(depth);
    if (characterId) bits.U16(*characterId);
    if (matrix) bits.Matrix(matrix->scale, matrix->rotate, matrix->translateX, matrix->translateY);
    if (color) bits.ColorTransform(color->mult, color->add);
    return bits.Data();
}

std::vector<uint8_t> BlendModeBody(uint16_t depth, uint8_t blendMode) {
    SwfBits bits;
    // Move, then HasBlendMode in the second flag byte.
    return bits.U8(0x01).U8(0x02).U16(depth).U8(blendMode).Data();
}

std::vector<uint8_t> DefineSpriteBody(uint16_t id, const std::vector<std::vector<uint8_t>>& placements) {
    SwfBits bits;
    // The frame count is always 1, matched by the single ShowFrame (tag 1) written after the
    // placements and before the End tag (0).
    bits.U16(id).U16(1);
    for (const std::vector<uint8_t>& placement : placements)
        bits.Bytes(SwfTagBytes(26, placement));
    return bits.Bytes(SwfTagBytes(1, {})).Bytes(SwfTagBytes(0, {})).Data();
}

std::vector<uint8_t> RemoveObject2Body(uint16_t depth) {
    SwfBits bits;
    return bits.U16(depth).Data();
}

std::vector<uint8_t> StartSoundBody(uint16_t soundId) {
    SwfBits bits;
    // The sound's id and an empty SOUNDINFO.
    return bits.U16(soundId).U8(0).Data();
}

std::vector<uint8_t> SolidPixels(uint16_t width, uint16_t height, uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels;
    // Widened first, because two large uint16_t values multiplied as int can overflow.
    for (size_t i = 0; i < size_t(width) * height; ++i)
        pixels.insert(pixels.end(), {a, r, g, b});
    return pixels;
}

SwfActionList& SwfActionList::Op(uint8_t code) {
    bytes_.push_back(code);
    return *this;
}

SwfActionList& SwfActionList::Long(uint8_t code, const std::vector<uint8_t>& data) {
    SwfBits bits;
    // The length counts the data alone, without the code and the length field: GotoFrame(5)
    // becomes 81 02 00 05 00. It has 16 bits, so the data must stay below 65536 bytes.
    bits.U8(code).U16(uint32_t(data.size())).Bytes(data);
    bytes_.insert(bytes_.end(), bits.Data().begin(), bits.Data().end());
    return *this;
}

SwfActionList& SwfActionList::GotoFrame(uint16_t frame) {
    SwfBits bits;
    return Long(0x81, bits.U16(frame).Data());
}

SwfActionList& SwfActionList::ConstantPool(const std::vector<std::string>& constants) {
    SwfBits bits;
    bits.U16(uint32_t(constants.size()));
    for (const std::string& constant : constants)
        bits.String(constant);
    return Long(0x88, bits.Data());
}

SwfActionList& SwfActionList::PushInteger(int32_t value) {
    SwfBits bits;
    // Value type 7, a 32-bit integer; a negative number goes out as two's complement, -5 as FB FF
    // FF FF.
    return Long(0x96, bits.U8(7).U32(uint32_t(value)).Data());
}

SwfActionList& SwfActionList::PushConstant(uint8_t index) {
    SwfBits bits;
    // Value type 8 has a one-byte index and so reaches constants 0 to 255.
    return Long(0x96, bits.U8(8).U8(index).Data());
}

SwfActionList& SwfActionList::PushString(const std::string& text) {
    SwfBits bits;
    return Long(0x96, bits.U8(0).String(text).Data());
}

std::vector<uint8_t> SwfActionList::Body() const {
    // Works on a copy, so the list can be extended and asked for its body again.
    std::vector<uint8_t> body = bytes_;
    body.push_back(0);
    return body;
}
