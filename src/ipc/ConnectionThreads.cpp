// The two kinds of thread that drive a connection, and how they start and end.
#include "ipc/TcpClientConnection.h"
#include "logging/ExceptionBarrier.h"

using namespace Tessaran::Ipc;
using namespace Tessaran::StdUtil;
using Tessaran::Log::Shielded;

namespace {

constexpr int kQueueWaitMs = 200;
constexpr Milliseconds kPollPause{1};
constexpr Milliseconds kNoLimit{0};

}  // namespace

void TcpClientConnection::StartRequestWorker(std::shared_ptr<List> connections,
                                             std::shared_ptr<RequestQueue> requests) {
    connections_ = std::move(connections);
    requestQueue_ = std::move(requests);
    StartThread(&TcpClientConnection::RequestWorkerThread);
}

void TcpClientConnection::StartEventPoller(std::shared_ptr<EventQueue> events,
                                           std::function<void()> callback) {
    eventQueue_ = std::move(events);
    eventCallback_ = std::move(callback);
    StartThread(&TcpClientConnection::EventPollerThread);
}

void TcpClientConnection::StartThread(void (TcpClientConnection::*body)()) {
    thread_ = boost::thread([body, shared = shared_from_this()]() mutable {
        // Moved out, because `thread_` keeps this function, which would thus keep its own owner.
        const auto self = std::move(shared);
        self->threadId_ = GetCurrentThreadId();
        Shielded([&] { (*self.*body)(); });
        Shielded([&] { self->Disconnect(); });
        if (self->connections_) self->connections_->Remove(self);
    });
}

void TcpClientConnection::RequestWorkerThread() {
    Stopwatch idleTime;
    while (!stopping_.IsSet()) {
        std::shared_ptr<IpcRequest> request;
        if (requestQueue_->WaitAndPop(request, kQueueWaitMs, [&] { idle_ = false; })) {
            const bool result = Shielded(
                [&] { return EnsureSocket(*request, endpoint_->options.connectWait) && Exchange(*request); });
            // Before the sender wakes, so that its next request finds this connection free.
            idle_ = true;
            request->Complete(result);
            idleTime = {};
        } else if (idleTime.Elapsed() >= endpoint_->options.idleLimit && LeaveIfNoWork()) {
            Log(LogLevel::Info,
                "Disconnecting connection and ending connection thread since connection has been idle for "
                "%1%",
                endpoint_->options.idleLimit);
            return;
        }
    }
}

// Under the lock under which senders count the connections: none can count on this one as it leaves.
bool TcpClientConnection::LeaveIfNoWork() {
    const auto lock = requestQueue_->Lock();
    if (requestQueue_->Size() > 0) return false;
    connections_->Remove(shared_from_this());
    return true;
}

void TcpClientConnection::EventPollerThread() {
    Log(LogLevel::Info, "Start polling server for events");
    do {
        Shielded([&] { PollOnce(); });
    } while (stopping_.Pause(kPollPause));
    Log(LogLevel::Info, "Finished polling server for events");
}

void TcpClientConnection::PollOnce() {
    IpcRequest poll(EventPoll, {}, 0);
    if (!EnsureSocket(poll, kNoLimit) || !Exchange(poll) || stopping_.IsSet() || (poll.replyFlag & NoEvent))
        return;
    eventQueue_->Push(std::make_shared<IpcEvent>(IpcEvent{std::move(poll.reply)}));
    if (eventCallback_) eventCallback_();
}

void TcpClientConnection::Stop() {
    Log(LogLevel::Info, "Stopping connection");
    RequestStop();
    if (!thread_.joinable() || threadId_ == GetCurrentThreadId()) return;

    Log(LogLevel::Info, "Waiting for worker thread to finish");
    // Only a call that has already begun can be cancelled, so we keep at it until the thread is out.
    do {
        Interrupt();
    } while (!thread_.try_join_for(boost::chrono::milliseconds(5)));
    Log(LogLevel::Info, "Worker thread finished");
}

void TcpClientConnection::Interrupt() {
    if (requestQueue_) requestQueue_->Notify();
    const std::lock_guard lock(socketMutex_);
    if (socket_.is_open()) {
        CancelIoEx(reinterpret_cast<HANDLE>(static_cast<SOCKET>(socket_.native_handle())), nullptr);
    }
}
