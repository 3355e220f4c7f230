#pragma once

#include <cstdint>

/// What this process holds at the moment.
struct ProcessUsage {
    static ProcessUsage Now();

    std::int64_t privateKiB = 0;
    int threads = 0;
    int handles = 0;
};
