// Upper counts of saved arrays: the regular ones from the dimension sizes, and their check.
#include "SaveArrayShape.h"

namespace {

// The largest element count a page holds (its byte size is a 32-bit count).
constexpr int32_t kMaxElements = INT32_MAX / 4;

bool AppendRegular(int32_t level, const std::array<int32_t, SSaveArrayRecord::kMaxRank>& dims, int64_t limit,
                   std::vector<int32_t>& counts) {
    if (level < 2) return true;
    const int32_t count = dims[level - 1] > 0 ? dims[level - 1] : 0;
    if (static_cast<int64_t>(counts.size()) >= limit) return false;
    counts.push_back(count);
    if (level == 2) return true; // its elements are leaves, which have no upper counts
    for (int32_t index = 0; index < count; ++index)
        if (!AppendRegular(level - 1, dims, limit, counts)) return false;
    return true;
}

// Walks the counts of one array of `level` dimensions, counting the leaves it ends in;
// false once they pass `maxLeaves`.
bool WalkCounts(int32_t level, const std::vector<int32_t>& counts, size_t& next, int64_t& leaves, int64_t maxLeaves) {
    if (level == 1) return ++leaves <= maxLeaves;
    if (next >= counts.size()) return false;
    const int32_t count = counts[next++];
    if (count < 0 || count > kMaxElements) return false;
    for (int32_t index = 0; index < count; ++index)
        if (!WalkCounts(level - 1, counts, next, leaves, maxLeaves)) return false;
    return true;
}

} // namespace

bool RegularUpperCounts(const SSaveArrayRecord& array, int64_t limit, std::vector<int32_t>& counts) {
    counts.clear();
    return array.rank <= SSaveArrayRecord::kMaxRank && AppendRegular(array.rank, array.dims, limit, counts);
}

bool ShapeOf(const SSaveArrayRecord& array, int64_t limit, std::vector<int32_t>& counts, int64_t& leaves) {
    if (array.hasUpperCounts) {
        if (static_cast<int64_t>(array.upperCounts.size()) > limit) return false;
        counts = array.upperCounts;
    } else if (!RegularUpperCounts(array, limit, counts)) {
        return false;
    }
    size_t next = 0;
    leaves = 0;
    return WalkCounts(array.rank, counts, next, leaves, array.leafCount) &&
           next == counts.size();
}
