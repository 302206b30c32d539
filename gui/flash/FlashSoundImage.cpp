// BuildFlashSoundImage: PCM format chunk and data chunk, little-endian.
#include "FlashSoundImage.h"

#include <cstring>

namespace {

// Stores the low 16 bits, low byte first: 44100 (0xAC44) becomes 44 AC. Higher bits are dropped,
// which Put32 relies on.
void Put16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

} // namespace

bool BuildFlashSoundImage(const CSWFTagDefineSound& sound, std::vector<uint8_t>& image) {
    image.clear();
    static constexpr uint32_t kSampleRates[] = {0, 11025, 22050, 44100};
    // Keeps the index inside kSampleRates, whose entry 0 only fills the place of the refused rate.
    if (sound.SoundRate < 1 || sound.SoundRate > 3) return false;
    // The image's size must fit the int32 size handed to the sound library.
    const uint64_t dataLength = sound.Data.size();
    // The header size is taken off the limit instead of added to the length, so the test itself
    // cannot wrap.
    if (dataLength > uint64_t(INT32_MAX) - kFlashSoundHeaderSize) return false;

    const uint32_t channels = sound.SoundType == 1 ? 2 : 1;
    const uint32_t bitsPerSample = sound.SoundSize == 1 ? 16 : 8;
    const uint32_t sampleRate = kSampleRates[sound.SoundRate];
    // Bytes per sample frame: 16-bit stereo gives 16 * 2 / 8 = 4, and at 44100 Hz the byte rate
    // below is 176400.
    const uint32_t blockAlign = bitsPerSample * channels / 8;

    image.resize(kFlashSoundHeaderSize + dataLength);
    uint8_t* header = image.data();
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, uint32_t(40 + dataLength));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    // Length of the format fields, offsets 20 to 35; the data chunk therefore starts at 36.
    Put32(header + 16, 16);
    Put16(header + 20, 1); // PCM
    Put16(header + 22, channels);
    Put32(header + 24, sampleRate);
    Put32(header + 28, sampleRate * blockAlign);
    Put16(header + 32, blockAlign);
    Put16(header + 34, bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, uint32_t(dataLength));
    // An empty vector may give a null pointer, which memcpy must not be passed.
    if (dataLength) std::memcpy(header + kFlashSoundHeaderSize, sound.Data.data(), dataLength);
    return true;
}
