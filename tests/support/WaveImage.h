// Test helper: RIFF WAVE sounds made by the tests themselves.
#pragma once

#include <cstdint>
#include <vector>

// 8-bit mono PCM at 22050 Hz: a square wave lasting `milliseconds`.
std::vector<uint8_t> WaveImage(int milliseconds);
