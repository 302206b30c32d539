// The image readers behind IDecodeCG, one per format. Each returns a new surface with
// one reference, or null when the bytes are not a whole image it reads.
#pragma once

#include "ICGCodec.h"

#include <cstddef>
#include <cstdint>

class CSurface;

namespace pelvor {

CGFormat FormatOf(const uint8_t* data, size_t size);

CSurface* DecodeBmp(const uint8_t* data, size_t size);
CSurface* DecodePng(const uint8_t* data, size_t size);
CSurface* DecodeJpeg(const uint8_t* data, size_t size);

} // namespace pelvor
