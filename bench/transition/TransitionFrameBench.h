// The transition-frame part of transition_bench.
#pragma once

// Prints the timings and the ratio; false when the engine does not start.
bool RunTransitionFrameBench();
