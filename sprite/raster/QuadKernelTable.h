// A table of quad kernel members by key, and the one of the UseSse members compiled for AVX2
// (QuadKernelTableAvx2.cpp), which RasterizeSpriteQuad takes from where the processor has AVX2.
#pragma once

#include "QuadKernels.h"

#include <array>

using QuadKernelTable = std::array<QuadKernel, kQuadKeyCount>;

// The UseSse members compiled for AVX2 at their keys, null at the other keys. Only a
// processor with AVX2 may call any of them.
extern const QuadKernelTable kQuadAvx2Members;
