// How a link recovers: the check of a server that does not answer, and the watchdog.
#include <windows.h>

#include <ctime>

#include "logging/SSOClientLogger.h"
#include "sso/ServerLink.h"
#include "stdutil/Handles.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/TimeText.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr int kPings = 3;
constexpr int kKillWaitMs = 5000;

// The seconds come from a server or a host, and may be too many for a count of milliseconds.
Milliseconds Span(std::int64_t seconds) {
    return std::chrono::seconds(std::clamp(seconds, INT64_MIN / 1000, INT64_MAX / 1000));
}

bool SkipRunningCheck() {
    LogInfo("Skipping SSO server process check since it is already in progress");
    return false;
}

}  // namespace

std::atomic<std::int64_t>& PingTestThreshold() {
    static std::atomic<std::int64_t> seconds = 120;
    return seconds;
}

bool ServerLink::CheckServerProcess(Milliseconds requestTimeout) {
    LogInfo("Starting SSO server process check");
    if (checkRunning_) return SkipRunningCheck();
    // The one that our pings go to. A search could name another server of the same name.
    const std::uint64_t pid = State().currentPid;
    const auto client = RequestClient();
    if (!client || !SSOServerProcess::IsAlive(pid)) {
        LogInfo("Skipping SSO server process check since server process is not running or quitting");
        return false;
    }

    const std::int64_t announced = client->GetServerLastRequestTime();
    const std::int64_t now = std::time(nullptr);
    std::unique_lock lock(mutex_);
    if (announced > 0) state_.lastResponseTime = announced;
    const bool known = state_.lastResponseTime > 0;
    if (!known) state_.lastResponseTime = now - requestTimeout.count() / 1000;
    const std::int64_t lastResponse = state_.lastResponseTime;
    lock.unlock();

    const std::int64_t silence = now - lastResponse;
    if (const std::int64_t threshold = PingTestThreshold(); !known || silence < threshold) {
        LogInfo(
            "Finished SSO server process check. Server responded %1% ago at %2%. Will do ping test if it "
            "doesn't respond for %3%.",
            Span(silence), FormatUtcTime(lastResponse), Span(threshold));
        return false;
    }

    if (checkRunning_.exchange(true)) return SkipRunningCheck();
    const ScopeExit done([&] { checkRunning_ = false; });
    LogInfo(
        "SSO process %1% is running, but may not be responding. Its last response was %2% ago at %3%. "
        "Starting ping test.",
        pid, Span(silence), FormatUtcTime(lastResponse));
    // Opened now: by the end of the pings, the id could be another program's.
    const UniqueHandle process{OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))};
    if (!AllPingsTimeOut(pid)) return false;

    LogError("Finished ping test: Failed. All pings timed out. SSO process %1% is not responding.", pid);
    const bool killed = Kill(pid, process.get());
    if (!SSOServerProcess::FindServer(Waits())) {
        const std::lock_guard again(mutex_);
        state_.serverLost = true;
    }
    return killed;
}

bool ServerLink::AllPingsTimeOut(std::uint64_t pid) {
    int succeeded = 0;
    int failed = 0;
    int timeouts = 0;
    for (int n = 1; n <= kPings && succeeded == 0; ++n) {
        if (n > 1 && !closed_.Pause(timings_.pingPause)) return false;
        LogInfo("Ping %1% of %2%", n, kPings);
        bool timedOut = false;
        if (SendRequestOnce("PingSSOServer", ClientPidParameters(), timings_.pingTimeout, timedOut).result) {
            ++succeeded;
            LogInfo("Ping %1% succeeded. Stopping ping test.", n);
        } else if (timedOut) {
            ++timeouts;
            LogError("Ping %1% timed out", n);
        } else {
            ++failed;
            LogError("Ping %1% failed, but not timed out", n);
        }
        // Once the link has moved on to another server, the pings say nothing about this one.
        if (State().currentPid != pid) return false;
    }
    if (timeouts == 0) {
        LogInfo("Finished ping test: Succeeded");
    } else if (succeeded > 0) {
        LogWarn("Finished ping test: %1% of %2% ping(s) succeeded", succeeded, succeeded + failed);
    }
    return timeouts == kPings;
}

bool ServerLink::Kill(std::uint64_t pid, void* process) {
    LogError("Killing and restarting SSO process %1% since it is not responding", pid);
    if (!process || !TerminateProcess(process, 1) || !WaitForProcessToExit(pid, kKillWaitMs)) {
        LogError("Failed to kill SSO process %1%", pid);
        return false;
    }
    LogInfo("SSO process %1% killed successfully", pid);
    LogInfo("Finished SSO server process check. SSO server process %1% killed since ping test failed.", pid);
    const std::lock_guard lock(mutex_);
    // Another thread may have moved on to the successor already.
    if (state_.currentPid == pid) state_.currentPid = 0;
    return true;
}

void ServerLink::RunWatchdog() {
    if (const std::lock_guard lock(mutex_);
        state_.lastWatchdogRun && state_.lastWatchdogRun->Elapsed() < timings_.watchdogPeriod) {
        return;
    }

    if (ShouldReconnect(SSOServerProcess::FindServer(Waits()))) EnsureConnected();
    const std::lock_guard lock(mutex_);
    state_.lastWatchdogRun.emplace();
}

bool ServerLink::ShouldReconnect(ServerPid found) {
    std::unique_lock lock(mutex_);
    if (state_.connected && found) return state_.serverLost || *found != state_.currentPid;
    if (!state_.connected && !state_.serverLost) return false;

    state_.serverLost = true;
    const std::optional<Stopwatch> lostSince = state_.serverLostTime;
    if (!lostSince) state_.serverLostTime.emplace();
    lock.unlock();
    if (!lostSince) {
        LogInfo(
            "SSO process quit or crashed while this client is still connected. It will be automatically "
            "restarted in %1%.",
            timings_.restartDelay);
        return false;
    }
    const Milliseconds elapsed = std::chrono::floor<std::chrono::seconds>(lostSince->Elapsed());
    if (elapsed < timings_.restartDelay) return false;
    LogInfo("%1% has elapsed since SSO process quit or crashed. Restarting it.", elapsed);
    return true;
}

Json::Value ClientPidParameters() {
    return JsonObject({{"ClientPid", std::int64_t{GetCurrentProcessId()}}});
}

}  // namespace Tessaran::SSO
