// The frame-cycle part of sprite_bench.
#pragma once

// Prints the timings and ratios; false when the engine's libraries cannot be loaded.
bool RunFrameCycleBench();
