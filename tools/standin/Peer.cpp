#include "Peer.h"

#include <iphlpapi.h>

#include <span>
#include <thread>
#include <vector>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "stdutil/Guarded.h"

namespace StandIn {

namespace asio = boost::asio;
using asio::ip::tcp;

Frame Peer::ReadFrame() {
    Frame frame;
    asio::read(socket_, asio::buffer(frame.header));
    frame.payload.resize(Tessaran::Ipc::DecodeHeader(frame.header, false).messageSize);
    asio::read(socket_, asio::buffer(frame.payload));
    return frame;
}

void Peer::WriteFrame(std::uint32_t flag, const std::string& payload) {
    const auto header = Tessaran::Ipc::EncodeHeader(flag, payload.size(), false);
    WriteRaw(std::string(header.begin(), header.end()) + payload);
}

void Peer::WriteRaw(const std::string& bytes) {
    asio::write(socket_, asio::buffer(bytes));
}

std::uint64_t Peer::Pid() {
    if (pid_ != 0) return pid_;
    // A listing can miss a connection while others come and go, so we may have to ask again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Each call makes the whole listing, so the first one had better have room for it.
        std::vector<DWORD> buffer(1 << 14);
        auto size = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
        const auto list = [&] {
            return GetExtendedTcpTable(buffer.data(), &size, FALSE, AF_INET, TCP_TABLE_OWNER_PID_CONNECTIONS,
                                       0);
        };
        DWORD result = 0;
        while ((result = list()) == ERROR_INSUFFICIENT_BUFFER) {
            size *= 2;
            buffer.resize(size / sizeof(DWORD) + 1);
        }
        if (result != NO_ERROR) continue;
        const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
        for (const MIB_TCPROW_OWNER_PID& row : std::span(table->table, table->dwNumEntries)) {
            if (row.dwOwningPid != 0 && row.dwLocalPort == htons(socket_.remote_endpoint().port()) &&
                row.dwRemotePort == htons(socket_.local_endpoint().port())) {
                return pid_ = row.dwOwningPid;
            }
        }
    }
    throw std::runtime_error("no process owns the other end");
}

std::uint16_t Listen(std::function<void(Peer&)> serve) {
    tcp::acceptor acceptor(Tessaran::StdUtil::ModuleWide<asio::io_context>(),
                           {asio::ip::address_v4::loopback(), 0}, false);
    const std::uint16_t port = acceptor.local_endpoint().port();
    const auto run = [serve = std::move(serve)](tcp::socket socket, int number) {
        try {
            socket.set_option(tcp::no_delay(true));
            Peer peer(std::move(socket), number);
            serve(peer);
        } catch (const std::exception&) {
            // The host has gone, or sent something that is no frame.
        }
    };
    std::thread([run, listener = std::move(acceptor)]() mutable {
        for (int number = 1;; ++number) {
            boost::system::error_code error;
            if (tcp::socket socket = listener.accept(error); !error) {
                std::thread(run, std::move(socket), number).detach();
            }
        }
    }).detach();
    return port;
}

}  // namespace StandIn
