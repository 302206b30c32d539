// Evaluation of key lists: one walk over the keys, the interpolation as a policy.
#include "MotionKeyList.h"

#include <algorithm>

namespace {

// (End - Begin) * (t - BeginTime) in 64 bits: wide keys would overflow a 32-bit product.
template <class Value> int64_t Product(const MotionKey<Value>& key, int32_t t) {
    return (static_cast<int64_t>(key.End) - key.Begin) * (static_cast<int64_t>(t) - key.BeginTime);
}

int64_t Span(int32_t beginTime, int32_t endTime) {
    return static_cast<int64_t>(endTime) - beginTime;
}

template <class Result, class Value, class Inside>
Result Walk(const std::vector<MotionKey<Value>>& keys, int32_t t, Inside inside) {
    // The guard keeps front() from being called on an empty list.
    if (keys.empty()) return Result(0);
    Result value = static_cast<Result>(keys.front().Begin);
    for (const MotionKey<Value>& key : keys) {
        if (t < key.BeginTime) return value;
        // A key still decides at its own EndTime. With keys 0 to 10 over 0..100 and 50 to 60 over
        // 100..200, time 100 gives 10 and not 50.
        if (t == key.EndTime) return static_cast<Result>(key.End);
        // Reached only with BeginTime <= t < EndTime, so the span that the callers' lambdas divide
        // by is above 0.
        if (t < key.EndTime) return inside(key);
        value = static_cast<Result>(key.End);
    }
    return value;
}

} // namespace

template <class Value> void MotionKeyList<Value>::SortByBeginTime() {
    // The walks stop at the first key that begins after t, so they rely on this order. Keys with
    // equal BeginTime may end up in either order.
    std::sort(keys_.begin(), keys_.end(),
              [](const MotionKey<Value>& a, const MotionKey<Value>& b) { return a.BeginTime < b.BeginTime; });
}

template <class Value> int32_t MotionKeyList<Value>::LatestEndTime() const {
    int32_t latest = 0;
    for (const MotionKey<Value>& key : keys_)
        latest = std::max(latest, key.EndTime);
    return latest;
}

template <> int32_t MotionKeyList<int32_t>::IntValueAt(int32_t t) const {
    // Begin 10, End 0 over 0..3 at t = 1 gives -10 / 3 = -3, so 7; the float version gives about
    // 6.67.
    return Walk<int32_t>(keys_, t, [t](const MotionKey<int32_t>& key) {
        return static_cast<int32_t>(key.Begin + Product(key, t) / Span(key.BeginTime, key.EndTime));
    });
}

template <> float MotionKeyList<int32_t>::IntValueAtAsFloat(int32_t t) const {
    return Walk<float>(keys_, t, [t](const MotionKey<int32_t>& key) {
        return static_cast<float>(static_cast<double>(Product(key, t)) /
                                      static_cast<double>(Span(key.BeginTime, key.EndTime)) +
                                  key.Begin);
    });
}

template <> float MotionKeyList<float>::FloatValueAt(int32_t t) const {
    return Walk<float>(keys_, t, [t](const MotionKey<float>& key) {
        return static_cast<float>(static_cast<double>(key.End - key.Begin) * (static_cast<double>(t) - key.BeginTime) /
                                      static_cast<double>(Span(key.BeginTime, key.EndTime)) +
                                  key.Begin);
    });
}

// Has its own walk because End is exclusive here. Key {5, 8} over 0..300 gives 5 up to 99, 6 up to
// 199 and 7 from 200 on.
template <> int32_t MotionKeyList<int32_t>::CGAt(int32_t t) const {
    if (keys_.empty()) return 0;
    int32_t value = keys_.front().Begin;
    for (const MotionKey<int32_t>& key : keys_) {
        if (t < key.BeginTime) return value;
        // Unlike in Walk, EndTime itself is not matched, so an adjoining key that begins at that
        // time takes over at once.
        if (t < key.EndTime)
            return static_cast<int32_t>(key.Begin + Product(key, t) / Span(key.BeginTime, key.EndTime));
        value = key.End - 1;
    }
    return value;
}

// The member templates are defined only in this file, so a further key type needs its own
// instantiation here.
template class MotionKeyList<int32_t>;
template class MotionKeyList<float>;
