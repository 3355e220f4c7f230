// How a connection writes a frame and reads the reply.
#include "ipc/TcpClientConnection.h"
#include "stdutil/Encodings.h"
#include "stdutil/JsonText.h"

using namespace Tessaran::Ipc;
using namespace Tessaran::StdUtil;
namespace asio = boost::asio;

namespace {

constexpr std::uint64_t kMaxReplySize = 16 << 20;
constexpr size_t kReadChunkSize = 4096;

std::string TruncateForLog(const std::string& text) {
    return text.size() > 1015 ? text.substr(0, 1000) + "... <truncated>" : text;
}

// Throws any other error.
bool WouldBlock(const boost::system::error_code& error) {
    if (error && error != asio::error::would_block) throw boost::system::system_error(error);
    return error.failed();
}

// What a read meets when either side has simply gone.
bool IsEndOfConnection(const boost::system::error_code& error) {
    return error == asio::error::eof || error == asio::error::interrupted ||
           error == asio::error::connection_aborted || error == asio::error::connection_reset ||
           error == asio::error::operation_aborted;
}

}  // namespace

bool TcpClientConnection::Exchange(IpcRequest& request) {
    for (bool firstAttempt = true; !stopping_.IsSet(); firstAttempt = false) {
        if (!WriteWithRetry(request)) return false;
        const std::uint32_t readPort = port_;
        if (!(request.flag & Request) || ReadFrame(request)) return true;

        if (!firstAttempt || stopping_.IsSet() || request.HasLostItsServer()) {
            Log(LogLevel::Info, "Failed to read response from socket at port %1%", readPort);
            return false;
        }
        const auto currentPort = LookupServerPort();
        if (!currentPort || *currentPort == readPort) return false;
        Log(LogLevel::Info,
            "Failed to read from old port %1%. Current port is %2%. Possibly server has restarted. Retrying "
            "write.",
            readPort, *currentPort);
    }
    return false;
}

bool TcpClientConnection::WriteWithRetry(IpcRequest& request) {
    const auto mayWrite = [&] {
        return !stopping_.IsSet() && (request.serverPid == 0 || request.serverPid == serverPid_);
    };
    if (!mayWrite()) return false;
    if (WriteFrame(request)) return true;

    Log(LogLevel::Info, "Failed to write. Retrying connection.");
    if (!Connect() || !mayWrite()) return false;
    const std::uint32_t port = port_;
    Log(LogLevel::Info, "Connection retry successful. Retrying write at port %1%.", port);
    if (!WriteFrame(request)) {
        Log(LogLevel::Error, "Write retry failed at port %1%.", port);
        return false;
    }
    Log(LogLevel::Info, "Write retry successful at port %1%.", port);
    return true;
}

bool TcpClientConnection::WriteFrame(IpcRequest& request) {
    const HeaderBytes header =
        EncodeHeader(request.flag, request.message.size(), endpoint_->options.useHeader64);
    LogFrame("Writing %1% to socket (%2% bytes, sig: %3%)", eventQueue_ ? "event poll" : "message", header,
             request.message);

    request.mayBeAnswered = true;
    try {
        WriteExactly(asio::buffer(header));
        WriteExactly(asio::buffer(request.message));
        return true;
    } catch (const boost::system::system_error& failure) {
        request.mayBeAnswered = false;
        Log(LogLevel::Warn, "Failed to write to socket at port %1%. Error: %2%: %3%", port_.load(),
            failure.code().value(), failure.code().message());
        CloseSocket();
        return false;
    }
}

void TcpClientConnection::WriteExactly(asio::const_buffer bytes) {
    for (boost::system::error_code error; bytes.size() > 0;) {
        bytes += socket_.write_some(bytes, error);
        if (WouldBlock(error)) AwaitSocket(Readiness::ToWrite);
    }
}

bool TcpClientConnection::ReadFrame(IpcRequest& request) {
    Log(LogLevel::Debug, "Reading from socket");
    try {
        HeaderBytes header{};
        ReadExactly(asio::buffer(header));
        const HeaderFields fields = DecodeHeader(header, endpoint_->options.useHeader64);
        if (fields.messageSize > kMaxReplySize) throw boost::system::system_error(asio::error::message_size);
        request.replyFlag = fields.flag;
        request.reply.resize(fields.messageSize);
        if (request.reply.empty()) return true;

        ReadExactly(asio::buffer(request.reply));
        LogFrame("Read %1% from socket (%2% bytes, sig: %3%)", eventQueue_ ? "event" : "response", header,
                 request.reply);
        return true;
    } catch (const boost::system::system_error& failure) {
        request.mayBeAnswered = false;
        const boost::system::error_code error = failure.code();
        Log(IsEndOfConnection(error) ? LogLevel::Info : LogLevel::Warn,
            "Failed to read from socket at port %1%. Error: %2%: %3%", port_.load(), error.value(),
            error.message());
        CloseSocket();
        return false;
    }
}

void TcpClientConnection::ReadExactly(asio::mutable_buffer bytes) {
    for (boost::system::error_code error; bytes.size() > 0;) {
        if (stopping_.IsSet()) throw boost::system::system_error(asio::error::operation_aborted);
        bytes += socket_.read_some(asio::buffer(bytes, kReadChunkSize), error);
        if (WouldBlock(error)) AwaitSocket(Readiness::ToRead);
    }
}

void TcpClientConnection::LogFrame(const char* format, const char* kind, const HeaderBytes& header,
                                   const std::vector<char>& payload) const {
    if (!IsEnabled(LogLevel::Debug) && !IsEnabled(LogLevel::Trace)) return;
    const std::string summary = Format(format, kind, header.size() + payload.size(), Crc32(payload));
    if (!IsEnabled(LogLevel::Trace)) return Log(LogLevel::Debug, "%1%", summary);

    const HeaderFields fields = DecodeHeader(header, endpoint_->options.useHeader64);
    Log(LogLevel::Trace,
        "%1%. Payload:\nHeader: Header size: %2%, Flag: %3%, Version: %4%, Message size: %5%\nMessage: %6%",
        summary, fields.headerSize, fields.flag, fields.version, fields.messageSize,
        TruncateForLog(MaskMessageForLog({payload.begin(), payload.end()})));
}
