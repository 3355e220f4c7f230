#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>

#include "ipc/IpcMessageHeader.h"
#include "stdutil/Processes.h"
#include "stdutil/StdSafeQueue.h"
#include "stdutil/Waiting.h"

namespace Tessaran::Ipc {

/// How often those who wait for a server look whether it is still there.
inline constexpr StdUtil::Milliseconds kServerWatchInterval{100};

/// One request in flight, shared by its sender and the connection that handles it.
class IpcRequest {
public:
    IpcRequest(IpcMessageFlag requestFlag, std::vector<char> payload, std::uint64_t forServerPid)
        : flag(requestFlag), message(std::move(payload)), serverPid(forServerPid) {}

    /// Wakes the sender.
    void Complete(bool result) {
        const boost::lock_guard lock(mutex_);
        result_ = result;
        condition_.notify_one();
    }

    /// The result; nothing when the request was not completed in time.
    std::optional<bool> WaitForResponse(StdUtil::Milliseconds timeout) {
        boost::unique_lock lock(mutex_);
        condition_.wait_for(lock, boost::chrono::milliseconds(timeout.count()),
                            [&] { return result_.has_value(); });
        return result_;
    }

    /// Whether it is bound to a server whose process has ended.
    bool HasLostItsServer() const { return serverPid != 0 && !StdUtil::IsProcessRunning(serverPid, L""); }

    const IpcMessageFlag flag;
    const std::vector<char> message;
    /// The only server that may get it, since it carries that server's session; 0 for any.
    const std::uint64_t serverPid;

    /// Set from the write on, unless that or the read fails. Only the connection can then tell whether a
    /// server that has ended had answered.
    std::atomic<bool> mayBeAnswered = false;

    // The connection's until `Complete`, then the sender's.
    std::uint64_t replyFlag = 0;
    std::vector<char> reply;

private:
    boost::mutex mutex_;
    boost::condition_variable condition_;
    std::optional<bool> result_;  // Guarded by mutex_.
};

using RequestQueue = StdUtil::StdSafeQueue<std::shared_ptr<IpcRequest>>;

}  // namespace Tessaran::Ipc
