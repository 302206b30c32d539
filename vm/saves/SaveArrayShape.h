// The shape of a saved array: the element counts of its arrays above the last dimension.
#pragma once

#include <cstdint>
#include <vector>

#include "GlobalSaveData.h"

// The upper counts an array of the record's rank and dimension sizes has when every array
// of a level has the same length: outermost first, in walk order. False when they would
// number more than `limit`, or the rank is above the greatest.
bool RegularUpperCounts(const SSaveArrayRecord& array, int64_t limit, std::vector<int32_t>& counts);

// The upper counts a load makes `array` with: its own when it carries them, else the
// regular ones. False when they do not describe an array of its rank over its leaves:
// a count negative or past the largest array, counts left over or missing, more leaves
// needed than the record has, or more than `limit` upper arrays. `leaves` is the number
// of leaves the shape takes, from the first (a file may carry more; they are not used).
bool ShapeOf(const SSaveArrayRecord& array, int64_t limit, std::vector<int32_t>& counts, int64_t& leaves);
