// The table of the 128 quad kernels RasterizeSpriteQuad_K000..K127, indexed by QuadKey.
//
// Every member draws the source mapped onto the quad topLeft, topRight, bottomLeft,
// bottomRight into dest, inside clip, and returns nothing. The texture coordinates belong
// to the first three corners. All members share one signature so that the dispatcher
// calls table[key]: a member reads blendRate only with the BlendRate bit and the two
// colours only with the ColorTransform bit, and ignores them otherwise.
//
// Callers guarantee: clip lies inside dest, both surfaces hold 32-bit pixels, blendRate is
// 1..254 in the BlendRate members, the tables are built. A member asks source for
// PixelAddress(0, 0), Pitch, Width, Height and dest for PixelAddress at the box's top-left
// corner and Pitch, once each; a culled quad asks nothing. It writes nothing outside clip
// and reads nothing outside the source, whatever the coordinates (NaN and infinities too).
#pragma once

#include "ISurface.h"
#include "QuadKey.h"
#include "QuadRecords.h"

using QuadKernel = void (*)(ISurface& dest, const ClipRect& clip, const SpriteVertex& topLeft,
                            const TexCoord& texTopLeft, const SpriteVertex& topRight,
                            const TexCoord& texTopRight, const SpriteVertex& bottomLeft,
                            const TexCoord& texBottomLeft, const SpriteVertex& bottomRight, int32_t blendRate,
                            ISurface& source, const SpriteColor& addColor, const SpriteColor& multiplyColor,
                            const BlendTables& tables);

// The member for a key (0..127). Where the processor has AVX2 the UseSse members are the ones
// compiled for it: the same picture, byte for byte, as the members compiled without draw on
// that processor. Not across processors: the approximate reciprocal of the perspective
// members is each processor's own.
QuadKernel RasterizeSpriteQuad(QuadKey key);

// The member a processor without AVX2 draws with (the tests compare it with the AVX2 one).
QuadKernel RasterizeSpriteQuadWithoutAvx2(QuadKey key);

// The same member drawing its box one row after another, pixel by pixel, where the UseSse
// members walk four rows at once or four pixels of a row: the same picture, byte for byte
// (the tests compare the two).
QuadKernel RasterizeSpriteQuadRowByRow(QuadKey key);

// "RasterizeSpriteQuad_K037" for key 37.
const char* QuadKernelName(QuadKey key);

// True when the processor has SSE and SSE2, so that the UseSse members may be chosen.
// Tests set ORBISK_QUAD_SCALAR=1 to have it answer false and so draw with the scalar
// members on a machine that has both.
bool QuadSseAvailable();

// True when the processor has AVX2, so that RasterizeSpriteQuad gives the AVX2 members.
bool QuadAvx2Available();
