// A game's int array as a run of cells: the saved states of the engines go in and out this way.
#pragma once

#include "IVMArray.h"

#include <climits>
#include <cstddef>
#include <vector>

// Sizes `array` to `cells` and stores them; false when the array refuses its size or a cell.
inline bool StoreIntCells(IVMArray2& array, const std::vector<int32_t>& cells) {
    if (cells.size() > INT32_MAX) return false;
    const int32_t count = static_cast<int32_t>(cells.size());
    if (!array.Alloc(&count, 1)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!array.SetValue(i, &cells[static_cast<size_t>(i)])) return false;
    return true;
}

// Every cell of `array`; false for no array, an empty one, or a cell it does not give.
inline bool ReadIntCells(IVMArray2* array, std::vector<int32_t>& cells) {
    if (!array) return false;
    const int32_t count = array->GetNumof();
    if (count <= 0) return false;
    cells.clear();
    cells.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto* cell = static_cast<const int32_t*>(array->GetValue(i));
        if (!cell) return false;
        cells.push_back(*cell);
    }
    return true;
}
