#include "server/SSOServerProcess.h"

#include <algorithm>
#include <mutex>

#include <boost/interprocess/exceptions.hpp>

#include "logging/ExceptionBarrier.h"
#include "logging/SSOClientLogger.h"
#include "server/AppStateManager.h"
#include "server/ServerSettings.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/SharedObjectFile.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr Milliseconds kSearchPause{200};

std::vector<std::string> BuildArguments(const ServerSettings& settings,
                                        const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = settings.SSOServerCommandLineArguments;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto addOption = [&](const std::string& option, const std::string& value) {
        if (!value.empty() && std::ranges::count(arguments, option) == 0) {
            arguments.insert(arguments.end(), {option, value});
        }
    };
    addOption("--process_name", settings.SSOServerProcessName);
    addOption("--server_name", settings.SSOServerName);
    return arguments;
}

void ReportError(const std::string& text, void (*print)(const std::string&)) {
    LogError("%1%", text);
    print(text);
}

// Gives the new process's id, or 0.
std::uint64_t Launch(const std::vector<std::string>& extraArguments) {
    LogInfo("SSO process is not running. Starting it.");
    const ServerSettings settings = GetServerSettings();
    const std::vector<std::string> arguments = BuildArguments(settings, extraArguments);
    LogInfo("Launching SSO process with command line: %1% %2%", settings.SSOServerExecutablePath,
            Join(arguments, " ", true));
    std::uint32_t pid = 0;
    if (StartProcess(settings.SSOServerExecutablePath, Utf8ToWide(arguments), L"", pid)) {
        LogInfo("Launched SSO server process successfully. Pid: %1%", pid);
    } else {
        ReportError(Format("Failed to launch SSO process %1%", settings.SSOServerExecutablePath), PrintLine);
    }
    return pid;
}

// Blank when none of `records` is our server's.
AppInstance OurRecord(const std::vector<AppInstance>& records, const ServerSettings& settings) {
    const auto ours = std::ranges::find_if(records, [&](const AppInstance& record) {
        return record.IsAlive() &&
               EqualsIgnoringCase(FieldText(record.processName), settings.SSOServerProcessName);
    });
    return ours != records.end() ? *ours : AppInstance();
}

// Gives the id of our server if it is ready, or 0.
std::uint64_t FindRunning() {
    const ServerSettings settings = GetServerSettings();
    const AppInstance ours =
        OurRecord(GetAppInstancesOfExecutable(settings.SSOServerExecutableName), settings);
    return ours.state == AppState::Running ? ours.pid : 0;
}

struct Obtained {
    std::uint64_t pid = 0;
    bool launched = false;
};

Obtained FindOrLaunch(const std::vector<std::string>& extraArguments, const ServerProcessWaits& waits) {
    const auto stopped = [&] { return waits.stop && waits.stop->IsSet(); };
    NamedLock lock(kSSOServerStartMutex, NamedLock::Access::Unrestricted, NamedLock::Removal::ByEachHolder);
    LogInfo("On MAC Platform, use the timed mutex, the timeout duration is: %1%ms", waits.launchLock.count());
    HeldLock held = lock.TryLockUntil(UtcTimeAfter(waits.launchLock), waits.stop);
    const ScopeExit release([&] { held.RemoveAndUnlock(); });
    if (stopped()) return {};
    if (!held) {
        LogWarn(
            "kSSOServerStartMutex is locked, after waiting %1%ms, TIMEOUT! the lock of kSSOServerStartMutex "
            "is removed.",
            waits.launchLock.count());
        held.RemoveAbandoned();
        return {};
    }
    if (const auto pid = SSOServerProcess::FindServer(waits)) return {*pid, false};
    return stopped() ? Obtained() : Obtained{Launch(extraArguments), true};
}

bool WaitUntilReady(std::uint64_t pid, Milliseconds timeout, const StopSignal* stop) {
    LogInfo("SSO process is not ready yet. Waiting %1% for it to be ready.", timeout);
    if (AppStateSharedMemory().WaitUntilRunning(pid, timeout.count(), stop)) {
        LogInfo("SSO process is ready");
        return true;
    }
    if (!stop || !stop->IsSet()) {
        ReportError(Format("Timed out after %1% while waiting for SSO process to be ready", timeout),
                    PrintWideLine);
    }
    return false;
}

}  // namespace

std::optional<std::uint64_t> SSOServerProcess::FindServer(const ServerProcessWaits& waits) {
    const ServerSettings settings = GetServerSettings();
    const Stopwatch watch;
    AppInstance found;
    bool waited = false;
    do {
        const std::vector<AppInstance> records =
            GetAppInstancesOfExecutable(settings.SSOServerExecutableName);
        found = OurRecord(records, settings);
        if (found.IsAlive()) break;
        // A process without a record may yet turn out to be our server.
        std::vector<std::uint64_t> silent = FindProcesses(settings.SSOServerExecutableName, true);
        if (silent.empty()) break;
        std::erase_if(silent, [&](std::uint64_t pid) {
            return std::ranges::count(records, pid, &AppInstance::pid) > 0;
        });
        for (const std::uint64_t pid : silent) {
            if (waited) break;
            LogInfo(
                "Found an SSO process (pid %1%) without app state. Waiting for the process to write app "
                "state.",
                pid);
        }
        waited = waited || !silent.empty();
        if (!Pause(kSearchPause, waits.stop) || silent.empty()) break;
    } while (watch.Elapsed() < waits.search);

    if (waited) {
        LogInfo("Finished waiting for the process to write app state. %1%.",
                watch.Elapsed() < waits.search
                    ? Format("Found app state (State: %1%)", AppStateToString(found.state))
                    : "Timed out");
    }
    return found.IsAlive() ? std::optional(found.pid) : std::nullopt;
}

bool SSOServerProcess::IsRunning() {
    const ServerSettings settings = GetServerSettings();
    return GetAppState(settings.SSOServerExecutableName, "", settings.SSOServerProcessName) ==
           AppState::Running;
}

bool SSOServerProcess::IsAlive(std::uint64_t pid) {
    return std::ranges::any_of(GetAppInstancesOfExecutable(L""), [&](const AppInstance& record) {
        return record.pid == pid && record.IsAlive();
    });
}

BOOL WINAPI SSOServerProcess::ConsoleCtrlHandler(DWORD type) {
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
        Shielded([] { RemoveSharedObject(kSSOServerStartMutex); });
    }
    return FALSE;
}

bool SSOServerProcess::Start(const std::vector<std::string>& extraArguments, std::int64_t timeoutMs,
                             std::uint64_t& pid, const ServerProcessWaits& waits) {
    static std::once_flag handlerAdded;
    std::call_once(handlerAdded, [] { SetConsoleCtrlHandler(ConsoleCtrlHandler, TRUE); });

    // With nothing to launch, hosts need not queue for the launch lock.
    pid = FindRunning();
    if (pid != 0) return true;
    try {
        const Obtained server = FindOrLaunch(extraArguments, waits);
        pid = server.pid;
        if (pid == 0) return false;
        return timeoutMs <= 0 || (!server.launched && IsRunning()) ||
               WaitUntilReady(pid, Milliseconds(timeoutMs), waits.stop);
    } catch (const boost::interprocess::interprocess_exception& error) {
        // A launch lock that was taken has been removed on the way out. What kept one from being opened
        // may be another host's lock, unless it can be no lock at all.
        RemoveObstruction(kSSOServerStartMutex);
        ReportError(Format("Exception in SSOServerProcess::Start: %1%", error.what()), PrintLine);
        return false;
    }
}

}  // namespace Tessaran::SSO
