// The tables of quad kernel members the key selects from: the kernel's instantiations for
// the processor the library is built for, and its UseSse members compiled for AVX2.
#pragma once

#include "QuadKernels.h"

#include <array>

using QuadKernelTable = std::array<QuadKernel, kQuadKeyCount>;

// The UseSse members compiled for AVX2 at their keys, null at the other keys. Only a
// processor with AVX2 may call any of them.
extern const QuadKernelTable kQuadAvx2Members;
