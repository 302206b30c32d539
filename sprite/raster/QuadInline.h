// The per-pixel policy functions must fold into the member's loop: a call per pixel costs
// more than the work of most of them.
#pragma once

#define QUAD_PIXEL [[gnu::always_inline]] inline
