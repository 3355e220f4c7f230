#include "stdutil/SharedMemorySegment.h"

#include <boost/interprocess/exceptions.hpp>

#include "stdutil/SharedObjectFile.h"

namespace Tessaran::StdUtil {

SharedMemorySegment::SharedMemorySegment(std::string name, std::uint64_t requiredSize,
                                         std::shared_ptr<Log::ILogger> logger, Milliseconds abandonedAfter)
    : sharedMemoryName_(std::move(name)),
      requiredSize_(requiredSize),
      logger_(std::move(logger)),
      abandonedAfter_(abandonedAfter),
      lock_(GetLockName(), NamedLock::Access::Unrestricted) {}

HeldLock SharedMemorySegment::Lock() {
    HeldLock held = TryLockUntil(UtcTimeAfter(abandonedAfter_));
    if (held) return held;

    PrintLine("Failed to lock inter-process mutex " + GetLockName() +
              " in 10 secs. Removing the mutex to unlock it.");
    if (!RemoveLock(held)) {
        PrintLine("Failed to remove inter-process mutex");
        return {};
    }
    PrintLine("Removed inter-process mutex. Trying to lock again.");
    held = TryLockUntil(UtcTimeAfter(abandonedAfter_));
    PrintLine(held ? "Locked inter-process mutex successfully"
                   : "Failed second time to lock inter-process mutex in 10 secs");
    return held;
}

// What stands at the name and is no lock file is in the way just as much. A file that could not be opened
// may still be somebody's lock.
bool SharedMemorySegment::RemoveLock(const HeldLock& failed) const {
    return failed.TimedOut() ? failed.RemoveAbandoned() : RemoveObstruction(GetLockName());
}

HeldLock SharedMemorySegment::TryLockUntil(UtcTime deadline) {
    try {
        return lock_.TryLockUntil(deadline);
    } catch (const boost::interprocess::interprocess_exception& error) {
        Log(Log::Error, "Failed to open or create named_mutex %1%. Error: %2%: %3%", GetLockName(),
            error.get_error_code(), error.what());
        return {};
    }
}

}  // namespace Tessaran::StdUtil
