// Which server to start and talk to, as the host has set it. Callable from any thread.
#pragma once

#include <string>
#include <vector>

namespace Tessaran::SSO {

struct ServerSettings {
    std::wstring SSOServerFolder;
    std::wstring SSOServerExecutablePath;
    std::wstring SSOServerExecutableName;
    std::string SSOServerProcessName;
    std::string SSOServerName;
    std::string SSOServerEventsName;
    std::vector<std::string> SSOServerCommandLineArguments;
};

ServerSettings GetServerSettings();

void SetPaths(const std::wstring& folder, const std::wstring& executable);
void SetProcessName(const std::string& name);
void SetServerName(const std::string& name);
void StoreCommandLineArguments(const std::vector<std::string>& arguments);

/// The executable's file name appended to the folder, normalised.
std::wstring BuildServerExecutableInFolder();

}  // namespace Tessaran::SSO
