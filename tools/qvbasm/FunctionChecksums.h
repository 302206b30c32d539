// Function checksums: CRC-32 of each function's code bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "ProgramImage.h"

// A function's bytes run from its address to the next greater function address (or
// the code's end); an address outside the code gives the CRC of no bytes, 0.
std::vector<uint32_t> ComputeFunctionChecksums(const std::vector<SFunction>& functions,
                                               const std::vector<uint8_t>& code);
