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

    /// The process at the other end. The first call lists the machine's TCP connections, which
    /// takes seconds under Wine; later ones give what it found.
    std::uint64_t Pid();

    /// Counts the connections of one listener.
    int Number() const { return number_; }

private:
    boost::asio::ip::tcp::socket socket_;
    const int number_;
    std::uint64_t pid_ = 0;
};

/// Listens on a free loopback port, which it gives, for the rest of the process. Each connection gets
/// a thread that runs `serve`.
std::uint16_t Listen(std::function<void(Peer&)> serve);

}  // namespace StandIn
