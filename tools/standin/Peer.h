#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "ipc/IpcMessageHeader.h"

namespace StandIn {

struct Frame {
    Tessaran::Ipc::HeaderBytes header{};
    std::string payload;
};

/// One accepted connection. Reading and writing throw when it is gone.
class Peer {
public:
    Peer(boost::asio::ip::tcp::socket socket, int number) : socket_(std::move(socket)), number_(number) {}

    Frame ReadFrame();
    void WriteFrame(std::uint32_t flag, const std::string& payload);
    void WriteRaw(const std::string& bytes);

    /// Whether a peer that is waiting for our reply has closed its end.
    bool HasLeft();

    /// The process at the other end.
    std::uint64_t Pid() const;

    /// Counts the connections of one listener.
    int Number() const { return number_; }

private:
    boost::asio::ip::tcp::socket socket_;
    const int number_;
};

/// Listens on a free loopback port, which it gives, for the rest of the process. Each connection gets
/// a thread that runs `serve`.
std::uint16_t Listen(std::function<void(Peer&)> serve);

}  // namespace StandIn
