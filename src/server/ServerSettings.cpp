#include "server/ServerSettings.h"

#include "logging/SSOClientLogger.h"
#include "stdutil/Guarded.h"
#include "stdutil/Paths.h"

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;

Guarded<ServerSettings>& Settings() {
    return ModuleWide<Guarded<ServerSettings>>();
}

}  // namespace

ServerSettings GetServerSettings() {
    return Settings().Get();
}

void SetPaths(const std::wstring& folder, const std::wstring& executable) {
    Settings().With([&](ServerSettings& settings) {
        settings.SSOServerFolder = folder;
        settings.SSOServerExecutablePath = executable;
        settings.SSOServerExecutableName = FileNameOf(executable);
    });
}

void SetProcessName(const std::string& name) {
    Settings().With([&](ServerSettings& settings) { settings.SSOServerProcessName = name; });
}

void SetServerName(const std::string& name) {
    Settings().With([&](ServerSettings& settings) {
        settings.SSOServerName = name;
        settings.SSOServerEventsName = Format("%1%.Events", name);
    });
}

void StoreCommandLineArguments(const std::vector<std::string>& arguments) {
    Log::LogInfo("Command line arguments set for SSO server process: %1%", Join(arguments, " "));
    Settings().With([&](ServerSettings& settings) { settings.SSOServerCommandLineArguments = arguments; });
}

std::wstring BuildServerExecutableInFolder() {
    const ServerSettings settings = GetServerSettings();
    return NormalizePath(AppendPath(settings.SSOServerFolder, settings.SSOServerExecutableName));
}

}  // namespace Tessaran::SSO
