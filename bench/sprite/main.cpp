// sprite_bench: the sprite engine's benchmarks, run one after another in one process.
#include "CgDecodeBench.h"
#include "FrameCycleBench.h"

int main() {
    const bool decoded = RunCgDecodeBench();
    const bool framed = RunFrameCycleBench();
    return decoded && framed ? 0 : 1;
}
