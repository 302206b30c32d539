// The per-pixel policy functions must fold into the member's loop: a call per pixel costs
// more than the work of most of them. The loops' own helper lambdas are folded in as well.
#pragma once

#define QUAD_PIXEL [[gnu::always_inline]] inline
#define QUAD_PIXEL_LAMBDA __attribute__((always_inline))
