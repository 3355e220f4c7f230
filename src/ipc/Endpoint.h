#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>

#include "ipc/IpcServerInfoSharedMemory.h"
#include "ipc/TransportOptions.h"

namespace Tessaran::Ipc {

/// What a client and its connections have in common. They own it together, so that no connection's
/// thread outlives the I/O context. Thread-safe.
struct Endpoint {
    Endpoint(std::string server, std::string process, std::uint64_t pid, std::shared_ptr<Log::ILogger> log,
             const TransportOptions& transportOptions)
        : serverName(std::move(server)),
          processName(std::move(process)),
          pidFilter(pid),
          logger(std::move(log)),
          options(transportOptions) {}

    std::optional<IpcServerInfoSharedMemory::IpcServerInfo> LookUp() const {
        return IpcServerRegistry().GetServerInfo(serverName, processName, pidFilter);
    }

    bool IsAnnounced() const { return IpcServerRegistry().HasServerInfo(serverName, processName, pidFilter); }

    const std::string serverName;
    const std::string processName;
    /// The process that the endpoint must belong to; 0 for any.
    std::atomic<std::uint64_t> pidFilter;
    /// May be null.
    const std::shared_ptr<Log::ILogger> logger;
    const TransportOptions options;
    boost::asio::io_context ioContext;
};

}  // namespace Tessaran::Ipc
