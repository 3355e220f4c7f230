#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <Tessaran/ILogger.h>

#include "ipc/IpcEvent.h"

class TcpClientConnection;

namespace Tessaran::Ipc {

struct Endpoint;

/// Polls the server's event endpoint on a thread of its own, and queues the events until somebody
/// takes them. It takes the server's names from the server settings when it is made. Thread-safe.
class TcpEventClient {
public:
    /// `callback` runs on the poll thread after each event. It and `logger` may be empty.
    TcpEventClient(std::function<void()> callback, std::shared_ptr<Log::ILogger> logger);
    ~TcpEventClient();

    /// From now on, polls only this process; 0 for any.
    void SetServerPid(std::uint64_t serverPid);

    /// False without a server name. The poll thread waits for the server for as long as it takes.
    bool Start();

    /// Ends the poll thread and drops the events that were not taken.
    void Stop();

    /// Takes the oldest event; never waits.
    bool GetEvent(std::string& event);
    bool HasPendingEvents() const { return eventQueue_->Size() > 0; }
    void ClearPendingEvents() { eventQueue_->Clear(); }

private:
    std::shared_ptr<Endpoint> endpoint_;
    const std::shared_ptr<EventQueue> eventQueue_ = std::make_shared<EventQueue>();
    const std::function<void()> eventCallback_;
    std::mutex mutex_;
    std::shared_ptr<TcpClientConnection> connection_;  // Guarded by mutex_; null unless running.
};

}  // namespace Tessaran::Ipc
