// sprite_bench: the sprite engine's benchmarks, run one after another in one process.
#include "CgDecodeBench.h"

int main() {
    return RunCgDecodeBench() ? 0 : 1;
}
