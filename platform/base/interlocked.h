// Interlocked arithmetic on 32-bit values, as COM reference counts use it.
// All operations are sequentially consistent.
#pragma once

#include <atomic>

#include "types.h"

namespace platform {
// The value behind a volatile pointer, for std::atomic_ref (which wants a
// plain reference); the volatile of the published calls adds nothing here.
inline std::atomic_ref<LONG> AtomicAt(LONG volatile* target) { return std::atomic_ref<LONG>(*const_cast<LONG*>(target)); }
}  // namespace platform

// Return the new value.
// Wraps around at the ends of the range, as the device's does.
inline LONG InterlockedIncrement(LONG volatile* addend) {
    return static_cast<LONG>(static_cast<ULONG>(platform::AtomicAt(addend).fetch_add(1)) + 1u);
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
    return static_cast<LONG>(static_cast<ULONG>(platform::AtomicAt(addend).fetch_sub(1)) - 1u);
}
// Return the value before.
inline LONG InterlockedExchange(LONG volatile* target, LONG value) { return platform::AtomicAt(target).exchange(value); }
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) { return platform::AtomicAt(addend).fetch_add(value); }
// Stores exchange when *destination equals comparand; returns the value before.
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
    platform::AtomicAt(destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}
