// BlendReference: a plain per-pixel model of the two-dimensional blend kernels, written from
// their rules for the tests and sharing none of the kernels' code. Slow on purpose.
#pragma once

#include "BlendCall.h"
#include "TestSurface.h"

// Draws the call into `target` as the member of its method and flags must. `mask` is read
// only with AlphaClip.
void ReferenceBlit(const BlendCall& call, TestSurface& target, TestSurface& source, TestSurface* mask);
