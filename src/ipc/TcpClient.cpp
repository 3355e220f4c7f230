#include "ipc/TcpClient.h"

#include "ipc/TcpClientConnection.h"
#include "logging/ExceptionBarrier.h"
#include "server/ServerSettings.h"

namespace Tessaran::Ipc {

using namespace StdUtil;
using Log::LogLevel;
using Log::Shielded;

namespace {

// The result; nothing when the time has run out. The request may be queued behind dialogs, or its worker
// stuck on a lock that the server took to its grave, so the sender watches the server itself.
std::optional<bool> AwaitResult(IpcRequest& request, Milliseconds timeout) {
    const Stopwatch watch;
    do {
        const Milliseconds slice = std::min(timeout - watch.Elapsed(), kServerWatchInterval);
        if (const auto result = request.WaitForResponse(slice)) return result;
        if (request.HasLostItsServer() && !request.mayBeAnswered) return false;
    } while (watch.Elapsed() < timeout);
    return std::nullopt;
}

}  // namespace

// Lock order: the queue's lock, then the list's.
struct TcpClientImp {
    static constexpr size_t kMaxConnections = 5;

    // False once the client is stopped, and when no worker is there to send it.
    bool Enqueue(const std::shared_ptr<IpcRequest>& request) {
        {
            const auto lock = requestQueue->Lock();
            if (stopped) return false;
            // Each waiting request needs an idle connection of its own, or it may sit behind a dialog.
            const auto idle = std::ranges::count_if(connections->Copy(), &TcpClientConnection::IsIdle);
            if (requestQueue->Size() >= static_cast<size_t>(idle)) Shielded([&] { AddConnection(); });
            if (connections->Size() == 0) return false;
            requestQueue->Push(request);
        }
        requestQueue->Notify();
        return true;
    }

    void AddConnection() {
        if (endpoint->serverName.empty() || connections->Size() >= kMaxConnections) return;
        const auto connection = std::make_shared<TcpClientConnection>(endpoint);
        connection->StartRequestWorker(connections, requestQueue);
        connections->Add(connection);
    }

    // Gives the connections that are left to stop.
    std::vector<std::shared_ptr<TcpClientConnection>> Close() {
        const auto lock = requestQueue->Lock();
        stopped = true;
        for (std::shared_ptr<IpcRequest> waiting; requestQueue->TryPop(waiting);) waiting->Complete(false);
        auto open = connections->Copy();
        connections->Clear();
        return open;
    }

    void Log(LogLevel level, const char* message) const {
        LogTo(endpoint->logger, level, "Client:%1%:%2%: %3%", endpoint->serverName,
              endpoint->pidFilter.load(), message);
    }

    std::shared_ptr<Endpoint> endpoint;
    const std::shared_ptr<RequestQueue> requestQueue = std::make_shared<RequestQueue>();
    const std::shared_ptr<TcpClientConnection::List> connections =
        std::make_shared<TcpClientConnection::List>();
    bool stopped = false;  // Guarded by the queue's lock.
};

TcpClient::TcpClient(std::uint64_t serverPid, std::shared_ptr<Log::ILogger> logger,
                     const TransportOptions& options)
    : imp_(std::make_unique<TcpClientImp>()) {
    const SSO::ServerSettings settings = SSO::GetServerSettings();
    imp_->endpoint = std::make_shared<Endpoint>(settings.SSOServerName, settings.SSOServerProcessName,
                                                serverPid, std::move(logger), options);
}

TcpClient::~TcpClient() {
    Shielded([&] {
        imp_->Log(LogLevel::Info, "TcpClientImp dtor");
        DisconnectAll();
    });
}

void TcpClient::SetServerPid(std::uint64_t serverPid) {
    imp_->endpoint->pidFilter = serverPid;
}

SendResult TcpClient::Send(const std::string& message, std::string& response, std::int64_t timeoutMs,
                           std::uint64_t serverPid) {
    response.clear();
    const auto request =
        std::make_shared<IpcRequest>(Request, std::vector(message.begin(), message.end()), serverPid);
    if (!imp_->Enqueue(request)) return SendResult::Failed;

    const std::optional<bool> result = AwaitResult(*request, Milliseconds(timeoutMs));
    if (!result) {
        imp_->Log(LogLevel::Warn, "Timed out while waiting to send message or receive response");
        return SendResult::TimedOut;
    }
    if (!*result) return SendResult::Failed;
    response.assign(request->reply.begin(), request->reply.end());
    return SendResult::Answered;
}

bool TcpClient::IsBusy() const {
    const auto lock = imp_->requestQueue->Lock();
    return imp_->requestQueue->Size() > 0 ||
           !std::ranges::all_of(imp_->connections->Copy(), &TcpClientConnection::IsIdle);
}

std::int64_t TcpClient::GetServerLastRequestTime() const {
    const auto record = imp_->endpoint->LookUp();
    return record ? record->lastRequestTime : 0;
}

void TcpClient::DisconnectAll() {
    const auto connections = imp_->Close();
    if (connections.empty()) return;
    imp_->Log(LogLevel::Info, "Disconnecting all connections to server");
    for (const auto& connection : connections) connection->RequestStop();
    for (const auto& connection : connections) connection->Stop();
    imp_->Log(LogLevel::Info, "All connections disconnected");
}

}  // namespace Tessaran::Ipc
