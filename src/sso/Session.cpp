// How a link gets its session.
#include <windows.h>

#include "ipc/RequestMessage.h"
#include "logging/ExceptionBarrier.h"
#include "logging/SSOClientLogger.h"
#include "server/AppStateManager.h"
#include "server/ServerSettings.h"
#include "sso/ServerLink.h"
#include "stdutil/Handles.h"
#include "stdutil/Paths.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr Milliseconds kServerStartTimeout{15'000};

// The handshake and the restored state are requests themselves, and must not wait for the very
// attempt that sends them.
thread_local ServerLink* connecting = nullptr;

}  // namespace

Guarded<std::wstring>& SSOClientProductName() {
    struct ProductName : Guarded<std::wstring> {};
    return ModuleWide<ProductName>();
}

std::shared_ptr<ServerLink> ServerLink::ConnectingOnThisThread() {
    return connecting ? connecting->shared_from_this() : nullptr;
}

void ServerLink::StartServer() {
    if (!IsProcessEnding() && !HealthyServer()) FindOrStartServer(Milliseconds(0));
}

ServerLink::ServerPid ServerLink::EnsureConnected() {
    if (connecting == this) return ServerForOwnAttempt();
    const ServerPid healthy = HealthyServer();

    std::unique_lock lock(mutex_);
    if (closed_.IsSet()) return std::nullopt;
    state_.serverLost = false;
    state_.serverLostTime = state_.lastWatchdogRun = std::nullopt;
    if (const auto other = attempt_) {
        attemptFinished_.wait(lock, [&] { return other->finished || closed_.IsSet(); });
        return other->outcome;
    }
    if (healthy && state_.connected && healthy == state_.currentPid) return healthy;

    const auto attempt = attempt_ = std::make_shared<Attempt>();
    lock.unlock();
    bool shookHands = false;
    const ServerPid outcome = Shielded([&] { return Connect(*attempt, shookHands); });

    lock.lock();
    attempt->outcome = outcome;
    attempt->finished = true;
    attempt_.reset();
    attemptFinished_.notify_all();
    lock.unlock();
    if (shookHands) callbacks_.announce();
    return outcome;
}

// One read of the registry, which is all that nearly every request needs.
ServerLink::ServerPid ServerLink::HealthyServer() const {
    const SSOConnectionState state = State();
    if (!state.connected || !AppStateSharedMemory().ReportsRunning(state.currentPid)) return std::nullopt;
    // A server that crashed has left its record as it was.
    const bool alive = state.currentProcess
                           ? WaitForSingleObject(state.currentProcess.get(), 0) == WAIT_TIMEOUT
                           : IsProcessRunning(state.currentPid, GetServerSettings().SSOServerExecutableName);
    return alive ? ServerPid(state.currentPid) : std::nullopt;
}

ServerLink::ServerPid ServerLink::ServerForOwnAttempt() {
    ServerPid server = HealthyServer();
    if (!server) server = FindOrStartServer(kServerStartTimeout);
    const std::lock_guard lock(mutex_);
    // When the server has changed under the restoring, the rest must wait for a handshake with the new one.
    return attempt_->restoring && !state_.connected ? std::nullopt : server;
}

ServerLink::ServerPid ServerLink::Connect(Attempt& attempt, bool& shookHands) {
    const ScopeExit leave([outer = std::exchange(connecting, this)] { connecting = outer; });
    const bool wasConnected = State().connected;
    const ServerPid server = FindOrStartServer(kServerStartTimeout);
    if (!server || State().connected) return server;

    if (wasConnected) {
        LogInfo("SSO process has restarted. Reconnecting.");
        LogInfo("Re-doing handshake with SSO process");
    }
    // A second round is for a server that is replaced while the state is being restored.
    for (int round = 0; round < 2 && !State().connected; ++round) {
        attempt.restoring = false;
        if (!Handshake()) break;
        attempt.restoring = true;
        callbacks_.restoreState();
    }
    if (wasConnected) LogInfo("Reconnected to SSO process");

    const SSOConnectionState state = State();
    shookHands = state.connected && state.currentPid != 0;
    return shookHands ? ServerPid(state.currentPid) : std::nullopt;
}

ServerLink::ServerPid ServerLink::FindOrStartServer(Milliseconds timeout) {
    std::uint64_t pid = 0;
    if (closed_.IsSet() || !SSOServerProcess::Start({}, timeout.count(), pid, Waits())) return std::nullopt;

    const std::lock_guard lock(mutex_);
    if (closed_.IsSet()) return std::nullopt;
    if (pid != state_.currentPid) {
        state_ = {};
        state_.currentPid = pid;
        state_.currentProcess = UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
    }
    if (requestClient_) requestClient_->SetServerPid(pid);
    if (eventClient_) eventClient_->SetServerPid(pid);
    return pid;
}

bool ServerLink::Handshake() {
    LogInfo("Sending handshake");
    const Reply reply = SendRequest("Handshake",
                                    JsonObject({{"ProductName", WideToUtf8(SSOClientProductName().Get())},
                                                {"Pid", std::int64_t{GetCurrentProcessId()}},
                                                {"ExecutableFile", WideToUtf8(GetExePath())},
                                                {"TsSSOClientVersion", TSSSO_VERSION}}),
                                    kDefaultRequestTimeoutSeconds);
    if (!reply.answered) {
        LogError("Handshake failed");
        PrintLine("Handshake failed");
        return false;
    }

    const auto textOf = [&](const char* key) { return Shielded([&] { return reply.body[key].asString(); }); };
    const std::string sessionId = textOf("SessionId");
    if (sessionId.empty()) {
        LogError("Handshake failed. Got empty session id from server.");
    } else {
        LogInfo("Handshake successful. Session id: %1%", "***");
    }
    LogInfo("Connected to TsSSO server version %1%", textOf("ServerVersion"));

    const std::lock_guard lock(mutex_);
    if (closed_.IsSet()) return false;  // The session id may be a later link's by now.
    Ipc::SSOClientSessionId().Exchange(sessionId);
    return state_.connected = !sessionId.empty();
}

}  // namespace Tessaran::SSO
