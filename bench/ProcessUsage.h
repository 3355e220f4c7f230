#pragma once

#include <cstdint>

/// What this process holds at the moment.
struct ProcessUsage {
    static ProcessUsage Now();

    std::int64_t privateKiB = 0;
    /// The busy blocks of all heaps, and the bytes that their owners asked for.
    std::int64_t heapBlocks = 0;
    std::int64_t heapBytes = 0;
    std::int64_t threads = 0;
    std::int64_t handles = 0;
};
