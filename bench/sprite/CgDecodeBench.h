// The CG decoding part of sprite_bench.
#pragma once

// Prints the timings and ratios; false when the decoder library cannot be loaded.
bool RunCgDecodeBench();
