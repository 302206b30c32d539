// CopyFlashBitmapPixels: a lossless bitmap's A, R, G, B pixels into a surface's B, G, R, A rows.
#pragma once

#include "ISurface.h"
#include "SwfTags.h"

// With alpha the premultiplied colours are divided back by their alpha; without, every
// pixel is opaque. The surface is at least the bitmap's size.
void CopyFlashBitmapPixels(const CSWFTagDefineBitsLossless2& bitmap, ISurface& surface);
