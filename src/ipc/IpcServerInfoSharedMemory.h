#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "stdutil/SharedMemorySegment.h"

inline constexpr char kSSOIpcServersSharedMemoryName[] = "TsSSOIpcServers-v2";
inline constexpr std::uint64_t kIpcServersSegmentSize = 0x20000;

/// The server registry, in which servers announce the ports of their endpoints. The library only
/// reads it, afresh for every question. Thread-safe.
class IpcServerInfoSharedMemory {
public:
    struct IpcServerInfo {
        std::uint32_t size = 576;
        char serverName[128] = {};
        std::uint32_t port = 0;
        std::uint64_t pid = 0;
        char processName[128] = {};
        char executable[260] = {};
        std::uint32_t padding = 0;
        /// In seconds since 1970, UTC.
        std::int64_t lastRequestTime = 0;
        char reserved[32] = {};
    };
    static_assert(sizeof(IpcServerInfo) == 576 && offsetof(IpcServerInfo, port) == 132 &&
                  offsetof(IpcServerInfo, processName) == 144 &&
                  offsetof(IpcServerInfo, lastRequestTime) == 536);

    explicit IpcServerInfoSharedMemory(const std::string& name = kSSOIpcServersSharedMemoryName,
                                       std::shared_ptr<Tessaran::Log::ILogger> logger = {});

    /// The first record of a running process with these names, ignoring case. A `pid` of 0 is any.
    std::optional<IpcServerInfo> GetServerInfo(const std::string& serverName, const std::string& processName,
                                               std::uint64_t pid);

    /// Whether there is such a record and it has a port.
    bool HasServerInfo(const std::string& serverName, const std::string& processName, std::uint64_t pid);

private:
    struct Snapshot {
        std::vector<IpcServerInfo> records;
        size_t segmentSize = 0;
        int status = 0;
    };

    Snapshot Read();
    void LogSummary(const char* operation, const Snapshot& snapshot) const;
    void DumpToLog(const std::string& context);

    template <class... Arguments>
    void Log(const char* format, const Arguments&... arguments) const {
        Tessaran::StdUtil::LogTo(logger_, Tessaran::Log::Info, format, arguments...);
    }

    // Lets this process's readers sleep while one of them spins for the segment's lock.
    std::mutex mutex_;
    Tessaran::StdUtil::SharedMemorySegment segment_;
    const std::shared_ptr<Tessaran::Log::ILogger> logger_;
};

/// The module's one reader of the registry, which has no logger.
IpcServerInfoSharedMemory& IpcServerRegistry();
