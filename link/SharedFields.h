#pragma once

#include <atomic>
#include <cstdint>

// Fields of the record that the user interface changes while the worker runs (the
// display mask, the second-set display flags): both sides go through these.
template <typename T> inline T loadShared(T& field)
{
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <typename T> inline void storeShared(T& field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
