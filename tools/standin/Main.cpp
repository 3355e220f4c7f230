// The stand-in for the SSO server; README.md says how to use it.
#include <algorithm>

#include "QuitListener.h"
#include "Server.h"
#include "server/QuitHandler.h"

using namespace Tessaran::StdUtil;

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    const auto has = [&](const wchar_t* option) { return std::ranges::count(arguments, option) > 0; };
    const auto valueOf = [&](const wchar_t* option) {
        const auto found = std::ranges::find(arguments, option);
        return arguments.end() - found > 1 ? found[1] : std::wstring();
    };
    Json::Value asJson;
    for (const std::wstring& argument : arguments) asJson.append(WideToUtf8(argument));

    if (has(L"--no-app-state")) Sleep(INFINITE);
    std::optional<StandIn::QuitListener> quit(Tessaran::SSO::QuitSignalName(GetCurrentProcessId()));
    StandIn::Announcement announcement(WideToUtf8(valueOf(L"--server_name")),
                                       WideToUtf8(valueOf(L"--process_name")));
    announcement.SetState(AppState::Starting);
    const StandIn::Server server(announcement, valueOf(L"--control"), asJson);
    if (!has(L"--stay-starting")) announcement.SetState(AppState::Running);

    if (has(L"--ignore-quit")) Sleep(INFINITE);
    quit->WaitAndAcknowledge();
    if (has(L"--linger")) Sleep(INFINITE);
    announcement.SetState(AppState::Quitting);
    announcement.Withdraw();
    quit.reset();
    // The connections' threads still use all of the above.
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
