// The WAVE header written field by field, then the samples.
#include "WaveImage.h"

std::vector<uint8_t> WaveImage(int milliseconds) {
    const uint32_t samples = 22050u * static_cast<uint32_t>(milliseconds) / 1000u;
    std::vector<uint8_t> image;
    auto text = [&](const char* t) { image.insert(image.end(), t, t + 4); };
    auto word = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            image.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    text("RIFF");
    word(36 + samples, 4);
    text("WAVE");
    text("fmt ");
    word(16, 4);
    word(1, 2);     // PCM
    word(1, 2);     // mono
    word(22050, 4); // samples per second
    word(22050, 4); // bytes per second
    word(1, 2);     // bytes per sample frame
    word(8, 2);     // bits per sample
    text("data");
    word(samples, 4);
    for (uint32_t i = 0; i < samples; ++i)
        image.push_back((i / 25) % 2 ? 0xC0 : 0x40);
    return image;
}
