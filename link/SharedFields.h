#pragma once

#include <atomic>
#include <cstdint>

// Fields of the record that one thread changes while the other may read them outside a
// batch hand-over (the display mask, the second-set flags and whether the frames carry
// the second sets): every access from either side goes through these.
template <typename T> inline T loadShared(const T& field)
{
    // The record itself is never const; atomic_ref only takes a plain reference.
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T> inline void storeShared(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
