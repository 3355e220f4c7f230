#include "server/SSOServerManager.h"

#include "logging/ExceptionBarrier.h"
#include "server/SSOServerProcess.h"
#include "server/ServerSettings.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/Text.h"

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;
using Log::Shielded;

int CopyName(std::string ServerSettings::*name, char* buffer, int size) {
    return Shielded(
        [&] { return CopyToBuffer(buffer, std::max(size, 0), (GetServerSettings().*name).c_str()); });
}

class SSOServerManager final : public SSOServices::ISSOServerManager {
public:
    void GetServerPaths(wchar_t* folder, int folderSize, wchar_t* executable, int executableSize) override {
        Shielded([&] {
            const ServerSettings settings = GetServerSettings();
            CopyToHost(settings.SSOServerFolder, folder, folderSize);
            CopyToHost(settings.SSOServerExecutablePath, executable, executableSize);
        });
    }

    void SetServerPaths(const wchar_t* folder, const wchar_t* executable) override {
        Shielded([&] { SetPaths(TextOrEmpty(folder), TextOrEmpty(executable)); });
    }

    std::wstring GetServerExecutableInFolder() override { return Shielded(BuildServerExecutableInFolder); }

    std::wstring GetServerExecutable() override {
        return Shielded(GetServerSettings).SSOServerExecutablePath;
    }

    int GetProcessName(char* buffer, int size) override {
        return CopyName(&ServerSettings::SSOServerProcessName, buffer, size);
    }

    void SetProcessName(const char* name) override {
        Shielded([&] { SSO::SetProcessName(TextOrEmpty(name)); });
    }

    int GetServerName(char* buffer, int size) override {
        return CopyName(&ServerSettings::SSOServerName, buffer, size);
    }

    void SetServerName(const char* name) override {
        Shielded([&] { SSO::SetServerName(TextOrEmpty(name)); });
    }

    int GetEventServerName(char* buffer, int size) override {
        return CopyName(&ServerSettings::SSOServerEventsName, buffer, size);
    }

    bool StartServer(const std::vector<std::string>& arguments, std::int64_t timeoutMs,
                     std::int64_t* pid) override {
        std::uint64_t started = 0;
        const bool ready = Shielded([&] { return SSOServerProcess::Start(arguments, timeoutMs, started); });
        Store(pid, static_cast<std::int64_t>(started));
        return ready;
    }

    bool StartServer(std::int64_t timeoutMs, std::int64_t* pid) override {
        return StartServer({}, timeoutMs, pid);
    }

    bool GetCommandLineArguments(std::vector<std::string>& arguments) override {
        arguments = Shielded(GetServerSettings).SSOServerCommandLineArguments;
        return true;
    }

    void SetCommandLineArguments(const std::vector<std::string>& arguments) override {
        Shielded([&] { StoreCommandLineArguments(arguments); });
    }

    bool FindServerProcess(std::int64_t* pid) override {
        const auto found = Shielded([] { return SSOServerProcess::FindServer(); });
        Store(pid, static_cast<std::int64_t>(found.value_or(0)));
        return found.has_value();
    }

    bool IsServerRunning() override { return Shielded(SSOServerProcess::IsRunning); }

    bool QuitServer(std::int64_t timeoutMs) override {
        return Shielded([&] { return SSOServerProcess::Quit(false, timeoutMs); });
    }

    bool QuitAllServers(std::int64_t timeoutMs) override {
        return Shielded([&] { return SSOServerProcess::Quit(true, timeoutMs); });
    }
};

}  // namespace

std::shared_ptr<SSOServices::ISSOServerManager> CreateSSOServerManager() {
    return std::make_shared<SSOServerManager>();
}

}  // namespace Tessaran::SSO
