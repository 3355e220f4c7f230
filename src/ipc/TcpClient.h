#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <Tessaran/ILogger.h>

#include "ipc/TransportOptions.h"

namespace Tessaran::Ipc {

enum class SendResult { Answered, Failed, TimedOut };

struct TcpClientImp;

/// Sends requests to the server over a pool of up to five connections, which come and go with the
/// demand. It takes the server's names from the server settings when it is made. Thread-safe.
class TcpClient {
public:
    /// `logger` may be null.
    TcpClient(std::uint64_t serverPid, std::shared_ptr<Log::ILogger> logger,
              const TransportOptions& options = {});
    ~TcpClient();

    /// From now on, talks only to this process; 0 for any.
    void SetServerPid(std::uint64_t serverPid);

    /// Blocks until the reply has come. A request that timed out is still delivered. With a
    /// `serverPid`, it fails when that server ends without having answered, and never goes to a successor.
    SendResult Send(const std::string& message, std::string& response, std::int64_t timeoutMs,
                    std::uint64_t serverPid = 0);

    /// Whether a request is waiting or running.
    bool IsBusy() const;

    /// When the server last handled a request, in seconds since 1970; 0 when it does not say.
    std::int64_t GetServerLastRequestTime() const;

    /// Fails every request, waiting, running or yet to come, and ends the connections' threads.
    void DisconnectAll();

private:
    const std::unique_ptr<TcpClientImp> imp_;
};

}  // namespace Tessaran::Ipc
