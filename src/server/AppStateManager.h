// The app-state registry, in which each server process keeps one record about itself. The library
// only reads it, afresh for every question. Everything here is callable from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "stdutil/SharedMemorySegment.h"

namespace Tessaran::StdUtil {

inline constexpr char kSSOAppStateSharedMemoryName[] = "TsSSOAppState-v2";
inline constexpr std::uint64_t kAppStateSegmentSize = 0x40000;

enum class AppState : std::int32_t { NotRunning = 0, Starting = 1, Running = 2, Quitting = 3, Quit = 4 };

std::string AppStateToString(AppState state);

struct AppInstance {
    bool IsAlive() const { return state == AppState::Starting || state == AppState::Running; }

    std::uint64_t pid = 0;
    AppState state = AppState::NotRunning;
    char executable[260] = {};
    char serverName[260] = {};
    char processName[260] = {};
    // The rest is the server's own.
    std::uint32_t field792 = 0;
    std::int32_t field796 = -1;
    char reserved[32] = {};
};
static_assert(sizeof(AppInstance) == 832 && offsetof(AppInstance, executable) == 12 &&
              offsetof(AppInstance, serverName) == 272 && offsetof(AppInstance, processName) == 532 &&
              offsetof(AppInstance, field792) == 792);

class AppStateManager {
public:
    /// Every record, those of dead processes too. None when the registry is missing or damaged.
    std::vector<AppInstance> GetAll();

    /// The records of other running processes that match, ignoring case. An empty filter matches all;
    /// of `executable` only the file name counts.
    std::vector<AppInstance> Find(const std::wstring& executable, const std::string& serverName,
                                  const std::string& processName);

    /// Whether the record of `pid` says Running, whatever has become of the process.
    bool ReportsRunning(std::uint64_t pid);

    bool WaitUntilRunning(std::uint64_t pid, std::int64_t timeoutMs, const StopSignal* stop = nullptr);

private:
    // Lets this process's readers sleep while one of them spins for the segment's lock.
    std::mutex mutex_;
    SharedMemorySegment segment_{kSSOAppStateSharedMemoryName, kAppStateSegmentSize};
};

AppStateManager& AppStateSharedMemory();

/// Among the matches of `Find`, the first that is alive, or else the last.
std::optional<AppInstance> FindAppInstance(const std::wstring& executable, const std::string& serverName,
                                           const std::string& processName);

/// The state of that record; NotRunning when there is none.
AppState GetAppState(const std::wstring& executable, const std::string& serverName,
                     const std::string& processName);

std::vector<AppInstance> GetAppInstancesOfExecutable(const std::wstring& executable);

}  // namespace Tessaran::StdUtil
