// MotionKey and MotionKeyList: the timed keys of a motion and their value at a time.
#pragma once

#include <cstdint>
#include <vector>

template <class Value> struct MotionKey {
    Value Begin;
    Value End;
    int32_t BeginTime;
    int32_t EndTime;
};

// Keys in the order of adding until SortByBeginTime. Every evaluation walks the list from
// its start: before the first key its Begin holds, inside a key the value moves from
// Begin to End, between and after keys the previous End holds; the first key (in list
// order) whose interval holds the time decides. Empty lists give 0.
template <class Value> class MotionKeyList {
  public:
    void Add(const MotionKey<Value>& key) { keys_.push_back(key); }
    void Clear() { keys_.clear(); }
    bool IsEmpty() const { return keys_.empty(); }
    const std::vector<MotionKey<Value>>& Keys() const { return keys_; }
    void SortByBeginTime();
    // The largest EndTime, never below 0.
    int32_t LatestEndTime() const;

    // Int keys. Inside a key: Begin + (End - Begin) * (t - BeginTime) / (EndTime - BeginTime),
    // truncating toward zero; a key with EndTime <= BeginTime gives End from its BeginTime.
    int32_t IntValueAt(int32_t t) const;
    // The same walk with the division in floating point (gauge rates, vibration amplitude).
    float IntValueAtAsFloat(int32_t t) const;
    // Float keys.
    float FloatValueAt(int32_t t) const;
    // CG keys {first, first + count}: each CG takes an equal share of the interval, and
    // from EndTime on the last one, first + count - 1, stays.
    int32_t CGAt(int32_t t) const;

  private:
    std::vector<MotionKey<Value>> keys_;
};

// Each evaluation exists for the key type it reads.
template <> int32_t MotionKeyList<int32_t>::IntValueAt(int32_t t) const;
template <> float MotionKeyList<int32_t>::IntValueAtAsFloat(int32_t t) const;
template <> float MotionKeyList<float>::FloatValueAt(int32_t t) const;
template <> int32_t MotionKeyList<int32_t>::CGAt(int32_t t) const;
extern template class MotionKeyList<int32_t>;
extern template class MotionKeyList<float>;

using IntKeyList = MotionKeyList<int32_t>;
using FloatKeyList = MotionKeyList<float>;
