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

void TcpClientConnection::LeaveFormerServer() {
    if (HasFormerServer()) Interrupt();
}

bool TcpClientConnection::EnsureSocket(Milliseconds timeout) {
    if (connected_) {
        // A replaced server may still answer, and bytes that nobody asked for would pass for the
        // next reply.
        boost::system::error_code ignored;
        if (HasFormerServer() || socket_.available(ignored) > 0) Disconnect();
    }
    return connected_ || ConnectWithWait(timeout);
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
        socket_.connect(*addresses.begin());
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

bool TcpClientConnection::ConnectWithWait(Milliseconds timeout) {
    const Stopwatch watch;
    while (!Connect()) {
        if (!WaitForServerInfo(timeout) || HasRunOut(watch, timeout) || !stopping_.Pause(kRetryPause)) {
            return false;
        }
    }
    return true;
}

bool TcpClientConnection::WaitForServerInfo(Milliseconds timeout) {
    if (stopping_.IsSet()) return false;
    if (endpoint_->IsAnnounced()) return true;

    Log(LogLevel::Info, "Server info not found in shared memory. Waiting.");
    const Stopwatch watch;
    while (stopping_.Pause(timeout > Milliseconds(0) ? kRetryPause : kUnlimitedWaitPause)) {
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
