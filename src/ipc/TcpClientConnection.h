#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <boost/asio/ip/tcp.hpp>
#include <boost/thread/thread_only.hpp>

#include "ipc/Endpoint.h"
#include "ipc/IpcEvent.h"
#include "ipc/IpcRequest.h"
#include "stdutil/Format.h"
#include "stdutil/StdSafeVector.h"

/// One TCP connection to the server, with the thread that drives it: a request worker or the event
/// poller. Only that thread opens, uses and closes the socket; `Stop` merely cancels what it waits for.
/// The socket never blocks: the thread waits for it in slices, and so notices when its server has gone.
class TcpClientConnection : public std::enable_shared_from_this<TcpClientConnection> {
public:
    using List = Tessaran::StdUtil::StdSafeVector<std::shared_ptr<TcpClientConnection>>;

    explicit TcpClientConnection(std::shared_ptr<Tessaran::Ipc::Endpoint> endpoint);

    /// Serves `requests` until it is stopped or has been idle for long, and then leaves `connections`.
    void StartRequestWorker(std::shared_ptr<List> connections,
                            std::shared_ptr<Tessaran::Ipc::RequestQueue> requests);

    /// Polls until it is stopped. `callback`, if any, runs on the connection's thread after each event.
    void StartEventPoller(std::shared_ptr<Tessaran::Ipc::EventQueue> events, std::function<void()> callback);

    /// Whether the worker will take the next request. Reliable under the request queue's lock.
    bool IsIdle() const { return idle_; }

    /// From now on, nothing is connected or sent. Does not wait.
    void RequestStop() { stopping_.Set(); }

    /// Ends the thread and waits for it, unless called on that thread.
    void Stop();

private:
    using IpcRequest = Tessaran::Ipc::IpcRequest;
    using LogLevel = Tessaran::Log::LogLevel;
    using Milliseconds = Tessaran::StdUtil::Milliseconds;

    enum class Readiness { ToRead, ToWrite };

    // In ConnectionThreads.cpp.
    void StartThread(void (TcpClientConnection::*body)());
    void RequestWorkerThread();
    bool LeaveIfNoWork();
    void EventPollerThread();
    void PollOnce();
    void Interrupt();

    // In TcpClientConnection.cpp. A time-out of 0 is no limit.
    bool HasFormerServer() const;
    bool EnsureSocket(const IpcRequest& request, Milliseconds timeout);
    bool Connect();
    void ConnectSocket(const boost::asio::ip::tcp::endpoint& address);
    void AwaitSocket(Readiness wanted);
    bool ConnectWithWait(const IpcRequest& request, Milliseconds timeout);
    bool WaitForServerInfo(const IpcRequest& request, Milliseconds timeout);
    std::optional<std::uint32_t> LookupServerPort();
    void Disconnect();
    void CloseSocket();
    void Close(const char* announcement, const char* failure);
    boost::system::error_code ReleaseSocket();

    // In FrameExchange.cpp.
    bool Exchange(IpcRequest& request);
    bool WriteWithRetry(IpcRequest& request);
    bool WriteFrame(IpcRequest& request);
    void WriteExactly(boost::asio::const_buffer bytes);
    bool ReadFrame(IpcRequest& request);
    void ReadExactly(boost::asio::mutable_buffer bytes);
    void LogFrame(const char* format, const char* kind, const Tessaran::Ipc::HeaderBytes& header,
                  const std::vector<char>& payload) const;

    bool IsEnabled(LogLevel level) const { return endpoint_->logger && endpoint_->logger->IsEnabled(level); }
    std::string LogPrefix() const;

    template <class... Arguments>
    void Log(LogLevel level, const char* format, const Arguments&... arguments) const {
        using namespace Tessaran::StdUtil;
        if (IsEnabled(level)) {
            LogTo(endpoint_->logger, level, "%1%: %2%", LogPrefix(), Format(format, arguments...));
        }
    }

    const std::shared_ptr<Tessaran::Ipc::Endpoint> endpoint_;

    // Set before the thread starts: the first two for a worker, the others for the poller.
    std::shared_ptr<List> connections_;
    std::shared_ptr<Tessaran::Ipc::RequestQueue> requestQueue_;
    std::shared_ptr<Tessaran::Ipc::EventQueue> eventQueue_;
    std::function<void()> eventCallback_;

    boost::asio::ip::tcp::socket socket_;
    std::mutex socketMutex_;  // Held to open or close the socket, and to cancel its I/O.
    bool connected_ = false;
    // Atomic because every thread that logs reads them.
    std::atomic<std::uint32_t> port_ = 0;
    std::atomic<std::uint64_t> serverPid_ = 0;

    Tessaran::StdUtil::StopSignal stopping_;
    std::atomic<bool> idle_ = true;
    boost::thread thread_;
    std::atomic<unsigned long> threadId_ = 0;
};
