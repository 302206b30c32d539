// SwfMovie: the header, the tag loop and the records that hold no nested data.
#include "SwfMovie.h"

#include "Encoding.h"
#include "FormatString.h"
#include "SwfLimits.h"
#include "SwfNames.h"

namespace {

// Three signature letters, one version byte and the 32-bit file length.
constexpr size_t kHeaderSize = 8;
// All six length bits set: the real length follows as a 32-bit value.
constexpr uint64_t kLongLength = 0x3F;

// Codes that have no record class of their own here; a DefineBitsLossless, for one, is kept as a
// CSWFTagDefineBitsLossless2.
enum : int32_t {
    kSetBackgroundColor = 9,
    kSoundStreamHead = 18,
    kDefineBitsLossless = 20,
    kSoundStreamHead2 = 45,
    kFileAttributes = 69,
    kPlaceObject3 = 70,
};

// Pixels of a twips value, truncated toward zero.
int32_t TwipsToPixels(int32_t twips) {
    // Twenty twips make a pixel, so 30 gives 1 and -30 gives -1.
    return twips / 20;
}

} // namespace

// Destroys the records, so pointers taken from Tags, such as those FlashCharacters keeps, are dead
// after this and after each Load.
void SwfMovie::Clear() {
    Tags.clear();
    FrameRate = 0;
    FrameCount = 0;
    XMin = XMax = YMin = YMax = 0;
    Warnings.clear();
    EndRead();
}

// A failed load keeps the tags and warnings gathered up to the failure; the next Load or Clear
// drops them. `data` only has to live until this returns.
bool SwfMovie::Load(const uint8_t* data, size_t size) {
    Clear();
    const bool loaded = ReadHeader(data, size) && ReadTags();
    EndRead();
    return loaded;
}

void SwfMovie::EndRead() {
    // The records own their data: neither the bytes nor the expanded body are needed.
    std::vector<uint8_t>().swap(expanded_);
    // The cursor may still point into the body just freed, or into the caller's bytes, so it is
    // reset too.
    cursor_.Reset(nullptr, 0);
}

void SwfMovie::Warn(const std::string& text) {
    Warnings += text;
}

bool SwfMovie::Inflate(uint8_t* destination, uint64_t destinationSize, const uint8_t* source,
                       uint64_t sourceSize) {
    IDecompressor* decompressor = services_.Decompressor();
    // The decompressor takes 32-bit sizes; without this test the casts would cut a larger size
    // down silently. A missing decompressor fails the same way as a bad stream.
    if (!decompressor || destinationSize > UINT32_MAX || sourceSize > UINT32_MAX) return false;
    return decompressor->Decompress(destination, static_cast<uint32_t>(destinationSize), source,
                                    static_cast<uint32_t>(sourceSize));
}

bool SwfMovie::ReadHeader(const uint8_t* data, size_t size) {
    if (!data || size < 3) return false;
    cursor_.Reset(data, size);
    uint8_t signature = 0, version = 0;
    uint32_t fileLength = 0;
    // The signature's other two letters and the version are not checked.
    if (!cursor_.ReadU8(signature)) return false;
    cursor_.MoveTo(3);
    // Reading these five bytes from position 3 proves the data holds at least 8, so the `size -
    // kHeaderSize` below cannot wrap.
    if (!cursor_.ReadU8(version) || !cursor_.ReadU32(fileLength)) return false;
    if (fileLength == 0) return false;

    // Only the first letter decides: 'C' means a zlib-compressed body, and any other letter is
    // read as uncompressed.
    if (signature == 'C') {
        // FileLength counts the 8 header bytes, so the last 8 bytes of the buffer stay
        // zero and read as End tags after the movie's own.
        const uint64_t bodySize = size - kHeaderSize;
        // Checked before the buffer is allocated, since the file length is only the file's claim:
        // a 100-byte body may claim at most 103200 expanded bytes. A length of 8 or less counts as
        // an empty body.
        if (!ExpandedSizeFits(fileLength > kHeaderSize ? fileLength - kHeaderSize : 0, bodySize))
            return false;
        expanded_.assign(fileLength, 0);
        if (!Inflate(expanded_.data(), fileLength, data + kHeaderSize, bodySize)) return false;
        cursor_.Reset(expanded_.data(), expanded_.size());
    } else {
        cursor_.Reset(data + kHeaderSize, size - kHeaderSize);
    }

    // The rectangle can end inside a byte; ReadU16 first skips to the next whole one. FrameRate
    // keeps the raw 16 bits, which SWF defines as 8.8 fixed point: 0x1800 is 24 frames a second.
    return ReadRect(XMin, XMax, YMin, YMax) && cursor_.ReadU16(FrameRate) && cursor_.ReadU16(FrameCount);
}

bool SwfMovie::ReadRect(int32_t& xMin, int32_t& xMax, int32_t& yMin, int32_t& yMax) {
    uint32_t bits = 0;
    int32_t twips[4] = {};
    // Five bits give the width of each of the four values that follow, so it is at most 31 and
    // within ReadSignedBits' range. A width of 15 makes the rectangle 5 + 4 * 15 = 65 bits, or 9
    // bytes once aligned.
    if (!cursor_.ReadBits(5, bits)) return false;
    for (int32_t& value : twips)
        if (!cursor_.ReadSignedBits(static_cast<int>(bits), value)) return false;
    xMin = TwipsToPixels(twips[0]);
    xMax = TwipsToPixels(twips[1]);
    yMin = TwipsToPixels(twips[2]);
    yMax = TwipsToPixels(twips[3]);
    return true;
}

bool SwfMovie::ReadTagHeader(int32_t& code, uint64_t& length) {
    uint16_t header = 0;
    if (!cursor_.ReadU16(header)) return false;
    // The low 6 bits are the length and the upper 10 the code: 0x0243 is code 9 with 3 bytes.
    length = header & kLongLength;
    if (length == kLongLength) {
        uint32_t longLength = 0;
        if (!cursor_.ReadU32(longLength)) return false;
        length = longLength;
    }
    code = (header >> 6) & 0x3FF;
    return true;
}

// Runs to the end of the data, not to the first End tag, which is stored like any other. A tag
// whose length goes past the end leaves the cursor at the end and so finishes the loop without an
// error.
bool SwfMovie::ReadTags() {
    while (!cursor_.AtEnd()) {
        int32_t code = 0;
        uint64_t length = 0;
        if (!ReadTagHeader(code, length)) return false;
        // Taken after the header, so it is the body's first byte for both the short and the long
        // form.
        const uint64_t body = cursor_.Position();

        bool read = true;
        switch (code) {
        case CSWFTag::kEnd:
            Tags.push_back(std::make_unique<CSWFTagEnd>());
            break;
        case CSWFTag::kShowFrame:
            Tags.push_back(std::make_unique<CSWFTagShowFrame>());
            break;
        case CSWFTag::kDefineShape:
            read = ReadDefineShape();
            break;
        // Known tags that are skipped on purpose, without the warning an unknown code gets.
        case kSetBackgroundColor:
        case kSoundStreamHead:
        case kSoundStreamHead2:
        case kFileAttributes:
            break;
        case CSWFTag::kDoAction:
            read = ReadDoAction();
            break;
        case CSWFTag::kDefineSound:
            read = ReadDefineSound(length);
            break;
        case CSWFTag::kStartSound:
            read = ReadStartSound();
            break;
        case kDefineBitsLossless:
        case CSWFTag::kDefineBitsLossless2:
            read = ReadDefineBitsLossless(code, length);
            break;
        // ReadPlaceObject2 only fills the record it is given; storing it is left to this case and
        // happens only on success.
        case CSWFTag::kPlaceObject2: {
            auto tag = std::make_unique<CSWFTagPlaceObject2>();
            read = ReadPlaceObject2(*tag);
            if (read) Tags.push_back(std::move(tag));
            break;
        }
        case CSWFTag::kRemoveObject2:
            read = ReadRemoveObject2();
            break;
        case CSWFTag::kDefineSprite:
            read = ReadDefineSprite();
            break;
        case kPlaceObject3:
            read = ReadPlaceObject3();
            break;
        default:
            Warn(FormatString(platform::SystemText("未対応タグ【 %s 】\n"), SwfTagName(code).c_str()));
            break;
        }
        // A handler's failure ends the whole load, while an unknown tag only adds a warning.
        if (!read) return false;
        // Whatever the handler consumed, the next tag starts where this one's length says.
        cursor_.MoveTo(body + length);
    }
    return true;
}

bool SwfMovie::ReadStartSound() {
    auto tag = std::make_unique<CSWFTagStartSound>();
    if (!cursor_.ReadU16(tag->SoundId)) return false;
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadRemoveObject2() {
    auto tag = std::make_unique<CSWFTagRemoveObject2>();
    if (!cursor_.ReadU16(tag->Depth)) return false;
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadDefineSound(uint64_t length) {
    // Id, the four format fields in one byte, and the sample count.
    constexpr uint64_t kFixedFields = 7;
    auto tag = std::make_unique<CSWFTagDefineSound>();
    uint32_t format = 0, rate = 0, size = 0, type = 0, sampleCount = 0;
    // The lower bound keeps `length - kFixedFields` from wrapping further down; the exact upper
    // bound is checked by ReadBytes.
    if (length < kFixedFields || length > kFixedFields + cursor_.Remaining()) return false;
    // The order of these reads is the layout of the format byte from its top bit: 0x3F gives
    // format 3, rate 3, size 1 and type 1, which is 44100 Hz, 16-bit stereo.
    if (!cursor_.ReadU16(tag->SoundId) || !cursor_.ReadBits(4, format) || !cursor_.ReadBits(2, rate) ||
        !cursor_.ReadBits(1, size) || !cursor_.ReadBits(1, type) || !cursor_.ReadU32(sampleCount))
        return false;
    constexpr uint32_t kUncompressedLittleEndian = 3;
    // An unsupported or empty sound is warned about and dropped, but the load goes on. With no
    // record for its id, FlashCharacters::StartSound later finds no number and gives false.
    if (format != kUncompressedLittleEndian || length < kFixedFields + 1) {
        Warn(FormatString(platform::SystemText("DefineSoundタグ：未対応のフォーマット【 %d 】です"),
                          int(format)));
        return true;
    }
    const uint8_t* samples = nullptr;
    if (!cursor_.ReadBytes(length - kFixedFields, samples)) return false;
    tag->SoundFormat = int32_t(format);
    tag->SoundRate = int32_t(rate);
    tag->SoundSize = int32_t(size);
    tag->SoundType = int32_t(type);
    tag->SoundSampleCount = int32_t(sampleCount);
    // Copied, because the bytes under `samples` are not kept after the load.
    tag->Data.assign(samples, samples + (length - kFixedFields));
    Tags.push_back(std::move(tag));
    return true;
}

bool SwfMovie::ReadDefineBitsLossless(int32_t code, uint64_t length) {
    // Id, format, width and height.
    constexpr uint64_t kFixedFields = 7;
    if (length < kFixedFields || length > kFixedFields + cursor_.Remaining()) return false;
    auto tag = std::make_unique<CSWFTagDefineBitsLossless2>();
    uint8_t format = 0;
    if (!cursor_.ReadU16(tag->CharacterId) || !cursor_.ReadU8(format) || !cursor_.ReadU16(tag->Width) ||
        !cursor_.ReadU16(tag->Height))
        return false;
    tag->BitmapFormat = format;
    // Decides later which kind of surface is made and whether the colours are divided back by
    // their alpha.
    tag->HasAlpha = code == CSWFTag::kDefineBitsLossless2;

    constexpr uint8_t kColorMapped = 3, kRgb15 = 4, kRgb32 = 5;
    if (format == kColorMapped) {
        uint8_t colorTableSize = 0;
        return cursor_.ReadU8(colorTableSize);
    }
    if (format != kRgb15 && format != kRgb32) return true;

    // Both formats are taken as four bytes a pixel.
    const uint64_t compressedSize = length - kFixedFields;
    // Worked out in 64 bits: 65535 x 65535 pixels at 4 bytes would overflow 32.
    const uint64_t pixelBytes = uint64_t(tag->Width) * tag->Height * 4;
    const uint8_t* compressed = nullptr;
    // The size test comes first, so a false width or height cannot cause a huge allocation in the
    // next step.
    if (!ExpandedSizeFits(pixelBytes, compressedSize) || !cursor_.ReadBytes(compressedSize, compressed))
        return false;
    tag->Pixels.assign(pixelBytes, 0);
    // The record is stored only after this succeeds, so a bitmap with a broken stream never
    // reaches Tags.
    if (!Inflate(tag->Pixels.data(), pixelBytes, compressed, compressedSize)) return false;
    Tags.push_back(std::move(tag));
    return true;
}
