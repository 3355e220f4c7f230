#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stdutil/Waiting.h"

namespace Tessaran::SSO {

inline constexpr char kSSOServerStartMutex[] = "TsSSOLaunchLock";

struct ServerProcessWaits {
    StdUtil::Milliseconds launchLock{3000};
    /// For a process of the executable to write its record.
    StdUtil::Milliseconds search{15'000};
    /// For a server to acknowledge the quit signal.
    StdUtil::Milliseconds quitSignal{5000};
    /// When given and set, it ends finding and starting with failure.
    const StdUtil::StopSignal* stop = nullptr;
};

/// Finds, starts and quits the server that the server settings name. Callable from any thread.
class SSOServerProcess {
public:
    /// The id of the server if it is starting or running.
    static std::optional<std::uint64_t> FindServer(const ServerProcessWaits& waits = {});

    /// Whether the server is ready for requests.
    static bool IsRunning();

    /// Whether this very process is a server that is starting or running, whatever others there are.
    static bool IsAlive(std::uint64_t pid);

    /// Gives a server that is ready at once. Otherwise finds or launches it, one caller of all hosts at a
    /// time, and with a positive time-out waits until it is ready. `pid` stays set when only that fails.
    static bool Start(const std::vector<std::string>& extraArguments, std::int64_t timeoutMs,
                      std::uint64_t& pid, const ServerProcessWaits& waits = {});

    /// Registered by the first `Start`: a host that is ended from its console while it launches must
    /// not leave the launch lock held.
    static BOOL WINAPI ConsoleCtrlHandler(DWORD type);

    /// Asks the server, or all processes of its executable, to quit. Does nothing, successfully, when
    /// the server is not running.
    static bool Quit(bool all, std::int64_t timeoutMs, const ServerProcessWaits& waits = {});
};

}  // namespace Tessaran::SSO
