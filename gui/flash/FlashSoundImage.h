// FlashSoundImage: the in-memory RIFF WAVE image made of a movie's uncompressed sound for
// the sound library.
#pragma once

#include "SwfTags.h"

#include <cstdint>
#include <vector>

inline constexpr size_t kFlashSoundHeaderSize = 44;

// The 44-byte header and the sound's data as stored; false (image empty) for a rate the
// image cannot state (5.5 kHz) or data too long for the sound library's 32-bit size. The size
// word after "RIFF" is the image size - 4: readers go by the chunks' own sizes.
bool BuildFlashSoundImage(const CSWFTagDefineSound& sound, std::vector<uint8_t>& image);
