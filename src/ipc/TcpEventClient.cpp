#include "ipc/TcpEventClient.h"

#include "ipc/TcpClientConnection.h"
#include "logging/ExceptionBarrier.h"
#include "server/ServerSettings.h"

namespace Tessaran::Ipc {

TcpEventClient::TcpEventClient(std::function<void()> callback, std::shared_ptr<Log::ILogger> logger)
    : eventCallback_(std::move(callback)) {
    const SSO::ServerSettings settings = SSO::GetServerSettings();
    endpoint_ = std::make_shared<Endpoint>(settings.SSOServerEventsName, settings.SSOServerProcessName, 0,
                                           std::move(logger), TransportOptions());
}

TcpEventClient::~TcpEventClient() {
    Log::Shielded([&] { Stop(); });
}

void TcpEventClient::SetServerPid(std::uint64_t serverPid) {
    endpoint_->pidFilter = serverPid;
}

bool TcpEventClient::Start() {
    const std::lock_guard lock(mutex_);
    if (endpoint_->serverName.empty()) return false;
    return connection_ || Log::Shielded([&] {
               const auto connection = std::make_shared<TcpClientConnection>(endpoint_);
               connection->StartEventPoller(eventQueue_, eventCallback_);
               connection_ = connection;
               return true;
           });
}

void TcpEventClient::Stop() {
    const std::lock_guard lock(mutex_);
    if (const auto connection = std::exchange(connection_, nullptr)) connection->Stop();
    eventQueue_->Clear();
}

bool TcpEventClient::GetEvent(std::string& event) {
    event.clear();
    std::shared_ptr<IpcEvent> taken;
    if (!eventQueue_->TryPop(taken)) return false;
    event.assign(taken->message.begin(), taken->message.end());
    return true;
}

}  // namespace Tessaran::Ipc
