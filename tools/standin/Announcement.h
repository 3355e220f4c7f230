#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ipc/IpcServerInfoSharedMemory.h"
#include "server/AppStateManager.h"

namespace StandIn {

/// This process's records in the two registries. Each change also clears away the records of dead
/// processes. Thread-safe.
class Announcement {
public:
    Announcement(const std::string& serverName, const std::string& processName);

    void SetState(Tessaran::StdUtil::AppState state);
    void SetPorts(std::uint16_t requestPort, std::uint16_t eventPort);

    /// Announces the present time, unless `FixLastRequestTime` has settled it.
    void NoteRequest();
    void FixLastRequestTime(std::int64_t time);

    void Withdraw();

private:
    void SetLastRequestTime(std::int64_t time);

    std::mutex mutex_;  // Guards all below.
    Tessaran::StdUtil::SharedMemorySegment appStates_;
    Tessaran::StdUtil::SharedMemorySegment servers_;
    Tessaran::StdUtil::AppInstance instance_;
    std::vector<IpcServerInfoSharedMemory::IpcServerInfo> endpoints_;
    bool timeIsFixed_ = false;
};

}  // namespace StandIn
