// FrameComparison: a dumped frame against the B, G, R, A rows of a model's frame.
#pragma once

#include "FramePicture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first pixels whose B, G, R differ from `expected` (up to `limit` of them, as
// "x,y: got BBGGRR, want BBGGRR"), and in `count` how many differ; empty when all agree.
std::vector<std::string> FrameDifferences(const FramePicture& picture, const std::vector<uint8_t>& expected,
                                          size_t limit, size_t& count);
