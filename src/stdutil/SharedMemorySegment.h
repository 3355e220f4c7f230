#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "stdutil/Format.h"
#include "stdutil/NamedLock.h"

namespace Tessaran::StdUtil {

/// Names a shared-memory segment and holds the lock that its readers and writers share. Thread-safe.
class SharedMemorySegment {
public:
    /// A lock that cannot be had for `abandonedAfter` is taken to have lost its holder.
    SharedMemorySegment(std::string name, std::uint64_t requiredSize,
                        std::shared_ptr<Log::ILogger> logger = {},
                        Milliseconds abandonedAfter = std::chrono::seconds(10));

    const std::string& GetName() const { return sharedMemoryName_; }
    std::string GetLockName() const { return sharedMemoryName_ + ".lock"; }
    std::uint64_t GetRequiredSize() const { return requiredSize_; }

    /// Takes the lock, replacing an abandoned one once. The result releases it.
    HeldLock Lock();
    HeldLock TryLockUntil(UtcTime deadline);

    template <class... Arguments>
    void Log(Log::LogLevel level, const char* format, const Arguments&... arguments) const {
        LogTo(logger_, level, format, arguments...);
    }

private:
    bool RemoveLock(const HeldLock& failed) const;

    const std::string sharedMemoryName_;
    const std::uint64_t requiredSize_;
    const std::shared_ptr<Log::ILogger> logger_;
    const Milliseconds abandonedAfter_;
    NamedLock lock_;
};

}  // namespace Tessaran::StdUtil
