// How a connection finds its server, connects and disconnects.
#include "ipc/TcpClientConnection.h"

#include <boost/interprocess/exceptions.hpp>

#include "stdutil/SharedDirectory.h"

using namespace Tessaran::StdUtil;
using boost::asio::ip::tcp;

namespace {

constexpr Milliseconds kRetryPause{100};
constexpr Milliseconds kUnlimitedWaitPause{300};

bool HasRunOut(const Stopwatch& watch, Milliseconds timeout) {
    return timeout > Milliseconds(0) && watch.Elapsed() >= timeout;
}

[[noreturn]] void ThrowSocketError(int code) {
    throw boost::system::system_error(code, boost::system::system_category());
}

std::string GetIpcSharedDirPath() {
    std::string folder;
    CreateSharedDirectory(folder);
    return folder;
}

}  // namespace

TcpClientConnection::TcpClientConnection(std::shared_ptr<Tessaran::Ipc::Endpoint> endpoint)
    : endpoint_(std::move(endpoint)), socket_(endpoint_->ioContext) {}

bool TcpClientConnection::HasFormerServer() const {
    const std::uint64_t wanted = endpoint_->pidFilter;
    return wanted != 0 && wanted != serverPid_;
}

bool TcpClientConnection::EnsureSocket(const IpcRequest& request, Milliseconds timeout) {
    if (connected_) {
        // A replaced server may still answer, and bytes that nobody asked for would pass for the
        // next reply.
        boost::system::error_code ignored;
        if (HasFormerServer() || socket_.available(ignored) > 0) Disconnect();
    }
    return connected_ || ConnectWithWait(request, timeout);
}

std::optional<std::uint32_t> TcpClientConnection::LookupServerPort() {
    const auto record = endpoint_->LookUp();
    serverPid_ = record ? record->pid : 0;
    return record ? std::optional(record->port) : std::nullopt;
}

bool TcpClientConnection::Connect() {
    if (stopping_.IsSet()) return false;
    std::string service;
    try {
        Log(LogLevel::Info, "Querying server info in shared memory to connect");
        const auto port = LookupServerPort();
        if (!port) {
            Log(LogLevel::Info, "Server info not found in shared memory");
            return false;
        }
        service = std::to_string(*port);
        if (IsEnabled(LogLevel::Info)) {
            Log(LogLevel::Info, "Shared dir path used for IPC: %1%", GetIpcSharedDirPath());
        }
        Log(LogLevel::Info, "Connecting to server at port %1%", service);

        // The resolver would cut a larger number down to some other program's port.
        boost::system::error_code error = boost::asio::error::service_not_found;
        tcp::resolver::results_type addresses;
        if (*port <= UINT16_MAX) {
            addresses =
                tcp::resolver(endpoint_->ioContext).resolve(tcp::v4(), "127.0.0.1", service, {}, error);
        }
        if (error || addresses.empty()) {
            Log(LogLevel::Error, "Failed to resolve port %1%. Error: %2%: %3%", service, error.value(),
                error.message());
            return false;
        }
        {
            const std::lock_guard lock(socketMutex_);
            socket_.open(tcp::v4());
        }
        // A frame goes out in two sends, and the second would wait 40 ms for the first one's ACK.
        socket_.set_option(tcp::no_delay(true));
        ConnectSocket(*addresses.begin());
        connected_ = true;
        port_ = *port;
        Log(LogLevel::Info, "Connected to server at port %1%", service);
        return true;
    } catch (const boost::system::system_error& error) {
        Log(LogLevel::Warn, "Failed to connect to server at port %1%. Error: system_error:%2%: %3%", service,
            error.code().value(), error.code().message());
    } catch (const boost::interprocess::interprocess_exception& error) {
        Log(LogLevel::Error,
            "Failed to connect to server at port %1%. Error: interprocess_exception:%2%: %3%", service,
            error.get_native_error(), error.what());
    }
    ReleaseSocket();
    return false;
}

// Asio's own `connect` waits without limit, even on a socket that does not block.
void TcpClientConnection::ConnectSocket(const tcp::endpoint& address) {
    socket_.non_blocking(true);
    if (connect(socket_.native_handle(), address.data(), static_cast<int>(address.size())) == 0) return;
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
        AwaitSocket(Readiness::ToWrite);
        int size = sizeof error;
        getsockopt(socket_.native_handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    }
    if (error != 0) ThrowSocketError(error);
}

// Returns when the socket is ready or has failed, and throws when there is no point in waiting on.
void TcpClientConnection::AwaitSocket(Readiness wanted) {
    const auto isReadyWithin = [&](Milliseconds time) {
        fd_set ready{1, {socket_.native_handle()}};
        fd_set failed = ready;
        timeval limit{0, static_cast<long>(std::chrono::microseconds(time).count())};
        const int count = wanted == Readiness::ToRead ? select(0, &ready, nullptr, nullptr, &limit)
                                                      : select(0, nullptr, &ready, &failed, &limit);
        if (stopping_.IsSet()) return false;
        if (count == SOCKET_ERROR) ThrowSocketError(WSAGetLastError());
        return count > 0;
    };
    while (!stopping_.IsSet()) {
        if (isReadyWithin(Tessaran::Ipc::kServerWatchInterval)) return;
        // A server that was replaced may still answer a request, but its events are no longer ours.
        if (eventQueue_ && HasFormerServer()) break;
        // The end of a process does not always show on its sockets. Its last reply may have just come.
        if (!IsProcessRunning(serverPid_, L"")) {
            if (isReadyWithin(Milliseconds(0))) return;
            break;
        }
    }
    ThrowSocketError(boost::asio::error::operation_aborted);
}

bool TcpClientConnection::ConnectWithWait(const IpcRequest& request, Milliseconds timeout) {
    if (Connect()) return true;
    const Stopwatch watch;
    while (!request.HasLostItsServer() && WaitForServerInfo(request, timeout) &&
           stopping_.Pause(kRetryPause)) {
        if (Connect()) return true;
        if (HasRunOut(watch, timeout)) break;
    }
    return false;
}

bool TcpClientConnection::WaitForServerInfo(const IpcRequest& request, Milliseconds timeout) {
    if (stopping_.IsSet()) return false;
    if (endpoint_->IsAnnounced()) return true;

    Log(LogLevel::Info, "Server info not found in shared memory. Waiting.");
    const Stopwatch watch;
    while (stopping_.Pause(timeout > Milliseconds(0) ? kRetryPause : kUnlimitedWaitPause) &&
           !request.HasLostItsServer()) {
        if (endpoint_->IsAnnounced()) {
            Log(LogLevel::Info, "Server info found in shared memory");
            return true;
        }
        if (HasRunOut(watch, timeout)) {
            Log(LogLevel::Warn, "Timed out while waiting for server info in shared memory");
            return false;
        }
    }
    Log(LogLevel::Info, "Stopped while waiting for server info in shared memory");
    return false;
}

void TcpClientConnection::Disconnect() {
    Close("Disconnecting from server at port %1%", "Failed to disconnect at port %1%. Error: %2%: %3%");
}

void TcpClientConnection::CloseSocket() {
    Close("Closing socket at port %1%", "Failed to close socket at port %1%. Error: %2%: %3%");
}

void TcpClientConnection::Close(const char* announcement, const char* failure) {
    if (!connected_) return;
    const std::uint32_t port = port_;
    Log(LogLevel::Info, announcement, port);

    boost::system::error_code error;
    socket_.shutdown(tcp::socket::shutdown_both, error);
    if (error && error != boost::asio::error::not_connected) {
        Log(LogLevel::Warn, "Failed to shutdown socket at port %1%. Error: %2%: %3%", port, error.value(),
            error.message());
    }
    error = ReleaseSocket();
    if (error) Log(LogLevel::Error, failure, port, error.value(), error.message());
}

boost::system::error_code TcpClientConnection::ReleaseSocket() {
    connected_ = false;
    port_ = 0;
    boost::system::error_code error;
    const std::lock_guard lock(socketMutex_);
    socket_.close(error);
    return error;
}

std::string TcpClientConnection::LogPrefix() const {
    return Format("%1%:%2%:%3%:%4%:%5$#x", eventQueue_ ? "EventClient" : "Client", endpoint_->serverName,
                  serverPid_.load(), port_.load(), reinterpret_cast<std::uintptr_t>(this));
}
