// The road of one request, and the transport clients that it takes.
#include "sso/ServerLink.h"

#include "ipc/RequestMessage.h"
#include "logging/ExceptionBarrier.h"
#include "logging/SSOClientLogger.h"
#include "sso/ClientLogging.h"
#include "stdutil/Processes.h"
#include "webservices/DefaultCryptor.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr wchar_t kTransportCategory[] = L"TsSSOClient.Ipc";

Reply DecodeReply(const std::string& name, const std::string& text) {
    if (text.empty()) {
        const std::string failure = Format("Finished request %1%. But response is empty.", name);
        LogError("%1%", failure);
        PrintWideLine(failure);
        return {};
    }
    if (SSOClientLogger().IsEnabled(Trace)) {
        LogTrace("Finished request %1%. Response from server:\n%2%", name, MaskMessageForLog(text));
    }

    Json::Value root;
    if (!TextToJson(text, root) || !root.isObject()) {
        LogError("Finished request %1%. Failed to decode response: %2%", name, MaskMessageForLog(text));
        return {};
    }
    const Json::Value& flag = root["Result"];
    const bool result = flag.isConvertibleTo(Json::booleanValue) && flag.asBool();
    LogInfo("Finished request %1%. Result from server: %2%", name, result ? "Succeeded" : "Failed");
    return {true, result, std::move(root["Body"])};
}

Reply Exchange(Ipc::TcpClient& client, std::uint64_t serverPid, const std::string& name,
               const Json::Value& parameters, Milliseconds timeout, bool& timedOut) {
    const std::string message = Ipc::BuildRequestMessage(
        name, parameters, WebServices::GetDefaultCryptor().get(), SSOClientLoggerWrapper().get());
    if (SSOClientLogger().IsEnabled(Trace)) {
        LogTrace("Sending request %1% with %2% timeout:\n%3%", name, timeout, MaskMessageForLog(message));
    } else {
        LogInfo("Sending request %1% with %2% timeout", name, timeout);
    }

    std::string response;
    switch (client.Send(message, response, timeout.count(), serverPid)) {
        case Ipc::SendResult::Answered: break;
        case Ipc::SendResult::Failed:
            LogError("Finished request %1%. Failed to send request. Unknown error.", name);
            return {};
        case Ipc::SendResult::TimedOut:
            LogError("Finished request %1%. Request timed out after %2%.", name, timeout);
            timedOut = true;
            return {};
    }
    return DecodeReply(name, response);
}

// There is no check of the server after this request: it could only start a new one to say goodbye to.
void Goodbye(std::shared_ptr<Ipc::TcpClient> client, std::uint64_t serverPid) {
    LogInfo("Preparing to send request %1%", "Goodbye");
    // The requests under way must not wait for the goodbye, nor it for them.
    if (client->IsBusy()) {
        client->DisconnectAll();
        client = std::make_shared<Ipc::TcpClient>(serverPid, GetLogger(kTransportCategory));
    }
    bool timedOut = false;
    Exchange(*client, serverPid, "Goodbye", {}, kDefaultRequestTimeoutSeconds, timedOut);
}

}  // namespace

ServerLink::ServerLink(SessionCallbacks callbacks, const LinkTimings& timings)
    : callbacks_(std::move(callbacks)), timings_(timings) {}

Reply ServerLink::SendRequest(const std::string& name, const Json::Value& parameters, Milliseconds timeout) {
    bool timedOut = false;
    Reply reply = SendRequestOnce(name, parameters, timeout, timedOut);
    if (!timedOut || checkRunning_ || !CheckServerProcess(timeout)) return reply;

    LogInfo("Resending request %1%", name);
    reply = SendRequestOnce(name, parameters, timeout, timedOut);
    if (!reply.answered) LogError("Retried request %1%, but failed again", name);
    return reply;
}

Reply ServerLink::SendRequestOnce(const std::string& name, const Json::Value& parameters,
                                  Milliseconds timeout, bool& timedOut) {
    timedOut = false;
    LogInfo("Preparing to send request %1%", name);
    const ServerPid server = EnsureConnected();
    const auto client = server ? RequestClient() : nullptr;
    if (!client) return {};

    Reply reply = Exchange(*client, *server, name, parameters, timeout, timedOut);
    const std::lock_guard lock(mutex_);
    if (reply.answered) state_.lastResponseTime = 0;
    return reply;
}

// Null once the link is closed.
std::shared_ptr<Ipc::TcpClient> ServerLink::RequestClient() {
    if (const std::lock_guard lock(mutex_); requestClient_ || closed_.IsSet()) return requestClient_;

    const auto logger = GetLogger(kTransportCategory);
    const std::lock_guard lock(mutex_);
    if (!requestClient_ && !closed_.IsSet()) {
        requestClient_ = std::make_shared<Ipc::TcpClient>(state_.currentPid, logger);
    }
    return requestClient_;
}

void ServerLink::CreateEventClient() {
    const auto logger = GetLogger(kTransportCategory);
    const std::lock_guard lock(mutex_);
    if (eventClient_ || closed_.IsSet()) return;
    eventClient_ = std::make_shared<Ipc::TcpEventClient>(nullptr, logger);
    eventClient_->SetServerPid(state_.currentPid);
}

void ServerLink::StartEventClient() {
    if (const auto client = EventClient(); client && !IsProcessEnding()) client->Start();
}

std::shared_ptr<Ipc::TcpEventClient> ServerLink::EventClient() const {
    const std::lock_guard lock(mutex_);
    return eventClient_;
}

ServerLink::SSOConnectionState ServerLink::State() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

bool ServerLink::Close() {
    std::unique_lock lock(mutex_);
    closed_.Set();
    const SSOConnectionState last = std::exchange(state_, {});
    const auto requests = std::exchange(requestClient_, nullptr);
    const auto events = std::exchange(eventClient_, nullptr);
    attemptFinished_.notify_all();
    lock.unlock();

    const bool saidGoodbye = Shielded([&] {
        if (!last.connected || !SSOServerProcess::IsAlive(last.currentPid)) return false;
        Goodbye(requests, last.currentPid);
        return true;
    });
    if (requests) requests->DisconnectAll();
    if (events) events->Stop();
    return saidGoodbye;
}

}  // namespace Tessaran::SSO
