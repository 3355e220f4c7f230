// The part of `SSOServerProcess` that quits servers.
#include "logging/SSOClientLogger.h"
#include "server/AppStateManager.h"
#include "server/QuitHandler.h"
#include "server/SSOServerProcess.h"
#include "server/ServerSettings.h"
#include "stdutil/Processes.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

bool Signal(std::uint64_t pid, std::int64_t timeoutMs, const ServerProcessWaits& waits) {
    const std::string name = QuitSignalName(pid);
    LogInfo("Sending quit signal %1% to the SSO server process pid %2%", name, pid);
    return QuitHandler(SSOClientLoggerWrapper(), waits.quitSignal).SendQuitSignal(name, pid, timeoutMs);
}

bool QuitOwnServer(std::int64_t timeoutMs, const ServerProcessWaits& waits) {
    if (const auto pid = SSOServerProcess::FindServer(waits)) return Signal(*pid, timeoutMs, waits);

    const std::string processName = GetServerSettings().SSOServerProcessName;
    if (EqualsIgnoringCase(processName, "Tessaran.SSO.DefaultProcess-v2")) {
        LogInfo("Quit skipped. Default SSO server is not running.");
    } else {
        LogInfo("Quit skipped. SSO server %1% is not running.", processName);
    }
    return true;
}

bool QuitAllServers(std::int64_t timeoutMs, const ServerProcessWaits& waits) {
    const auto records = GetAppInstancesOfExecutable(GetServerSettings().SSOServerExecutableName);
    if (records.empty()) {
        LogInfo("Quit skipped. No SSO server is running.");
        return true;
    }
    LogInfo("Quitting %1% SSO processe(s) using quit signal", records.size());
    bool delivered = true;
    std::vector<std::uint64_t> pids;
    for (const AppInstance& record : records) {
        delivered = Signal(record.pid, 0, waits) && delivered;
        pids.push_back(record.pid);
    }
    return (timeoutMs <= 0 || WaitForProcessesToExit(pids, timeoutMs)) && delivered;
}

}  // namespace

bool SSOServerProcess::Quit(bool all, std::int64_t timeoutMs, const ServerProcessWaits& waits) {
    if (!FindServer(waits)) return true;
    return all ? QuitAllServers(timeoutMs, waits) : QuitOwnServer(timeoutMs, waits);
}

}  // namespace Tessaran::SSO
