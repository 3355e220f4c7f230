#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ipc/TcpClient.h"
#include "ipc/TcpEventClient.h"
#include "server/SSOServerProcess.h"
#include "sso/Reply.h"
#include "stdutil/Guarded.h"

namespace Tessaran::SSO {

/// What the handshake tells servers about this host.
StdUtil::Guarded<std::wstring>& SSOClientProductName();

/// For how many seconds a server must have been silent before a timed-out request has it pinged.
std::atomic<std::int64_t>& PingTestThreshold();

/// The parameters of the two diagnostic requests.
Json::Value ClientPidParameters();

struct LinkTimings {
    StdUtil::Milliseconds watchdogPeriod = std::chrono::seconds(60);
    /// How long the watchdog leaves a lost server alone; it may have been quit for an update.
    StdUtil::Milliseconds restartDelay = std::chrono::minutes(4);
    StdUtil::Milliseconds pingTimeout{2000};
    StdUtil::Milliseconds pingPause{1000};
};

/// What the link's owner does when a session begins. Both run on the thread that shook hands, with no
/// lock held.
struct SessionCallbacks {
    /// May send requests; those of other threads wait until it is done.
    std::function<void()> restoreState = [] {};
    /// Comes after that, when all threads may go on.
    std::function<void()> announce = [] {};
};

/// This host's link to the server: the session, the transport clients, and the recovery when the
/// server goes away, is replaced or hangs. It lasts from the first use to the shut-down, which closes
/// it; whoever still holds it then only meets failures. Thread-safe.
class ServerLink : public std::enable_shared_from_this<ServerLink> {
public:
    explicit ServerLink(SessionCallbacks callbacks, const LinkTimings& timings = {});

    /// The link for which this thread is beginning a session, if any.
    static std::shared_ptr<ServerLink> ConnectingOnThisThread();

    /// Finds or starts the server, without waiting for it to be ready.
    void StartServer();

    /// Begins a session if there is none. After a time-out that has got the server killed, sends the
    /// request once more.
    Reply SendRequest(const std::string& name, const Json::Value& parameters, StdUtil::Milliseconds timeout);

    /// Notices a lost or a new server, and reconnects. Cheap when it has run lately.
    void RunWatchdog();

    /// Fails the requests under way, ends the session and ends the transport's threads. True when it has
    /// said goodbye, for which there must be a session whose server is still there.
    bool Close();

    void CreateEventClient();
    void StartEventClient();
    /// Null until it is created, and after `Close`.
    std::shared_ptr<Ipc::TcpEventClient> EventClient() const;

private:
    using Milliseconds = StdUtil::Milliseconds;
    /// A server with which requests can be exchanged, or none.
    using ServerPid = std::optional<std::uint64_t>;

    struct SSOConnectionState {
        /// There is a session with the server `currentPid`.
        bool connected = false;
        /// The server found or started last; 0 after we have killed it.
        std::uint64_t currentPid = 0;
        /// While we hold this handle, no successor can get the same id and pass for that server.
        std::shared_ptr<void> currentProcess;
        bool serverLost = false;
        std::optional<StdUtil::Stopwatch> serverLostTime;
        std::optional<StdUtil::Stopwatch> lastWatchdogRun;
        /// When the server last answered, in seconds since 1970; 0 when unknown.
        std::int64_t lastResponseTime = 0;
    };

    /// One thread's attempt to get a session, whose outcome the threads that waited share.
    struct Attempt {
        bool finished = false;
        ServerPid outcome;
        /// The handshake is done; only the attempt's own thread looks at this.
        bool restoring = false;
    };

    // In ServerLink.cpp.
    Reply SendRequestOnce(const std::string& name, const Json::Value& parameters, Milliseconds timeout,
                          bool& timedOut);
    std::shared_ptr<Ipc::TcpClient> RequestClient();
    ServerProcessWaits Waits() const { return {.stop = &closed_}; }
    SSOConnectionState State() const;

    // In Session.cpp.
    ServerPid EnsureConnected();
    ServerPid HealthyServer() const;
    ServerPid ServerForOwnAttempt();
    ServerPid Connect(Attempt& attempt, bool& shookHands);
    ServerPid FindOrStartServer(Milliseconds timeout);
    bool Handshake();

    // In ServerCheck.cpp. `CheckServerProcess` is true when it has killed the server.
    bool CheckServerProcess(Milliseconds requestTimeout);
    bool AllPingsTimeOut(std::uint64_t pid);
    bool Kill(std::uint64_t pid, void* process);
    bool ShouldReconnect(ServerPid found);

    const SessionCallbacks callbacks_;
    const LinkTimings timings_;
    StdUtil::StopSignal closed_;
    std::atomic<bool> checkRunning_ = false;

    // Never held while waiting for the server, nor while the host is called.
    mutable std::mutex mutex_;
    std::condition_variable attemptFinished_;
    SSOConnectionState state_;                          // Guarded by mutex_.
    std::shared_ptr<Attempt> attempt_;                  // Guarded by mutex_, and so is its outcome.
    std::shared_ptr<Ipc::TcpClient> requestClient_;     // Guarded by mutex_.
    std::shared_ptr<Ipc::TcpEventClient> eventClient_;  // Guarded by mutex_.
};

}  // namespace Tessaran::SSO
