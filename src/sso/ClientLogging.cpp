#include "sso/ClientLogging.h"

#include <clocale>

#include "logging/ExceptionBarrier.h"
#include "logging/LogSetup.h"
#include "logging/LoggerWrapper.h"
#include "logging/SSOClientLogger.h"
#include "server/ServerSettings.h"
#include "stdutil/Guarded.h"
#include "stdutil/Paths.h"
#include "stdutil/Processes.h"
#include "stdutil/SharedObjectFile.h"
#include "webservices/DefaultCryptor.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr wchar_t kLogConfigurationFileName[] = L"WebServices.logconfig";
constexpr wchar_t kModuleName[] = L"TsSSOClient.dll";

struct LoggingState {
    bool LoggingInitialized = false;
    std::map<std::wstring, std::shared_ptr<ILogger>> LoggerRegistry;
};

std::vector<std::wstring> GetLogConfigurationSearchPaths() {
    std::vector<std::wstring> folders{GetModuleDirectory(kModuleName),
                                      GetModuleDirectory(L"TsSSOServices.dll"), L"%ExePath%"};
    if (const auto serverFolder = GetServerSettings().SSOServerFolder; !serverFolder.empty()) {
        folders.push_back(serverFolder);
    }
    ExpandPathVariables(folders);
    RemoveDuplicates(folders);
    return folders;
}

bool FindAndApplyConfiguration() {
    const std::vector<std::wstring> folders = GetLogConfigurationSearchPaths();
    const std::wstring searched = Join(folders, L"\n");
    std::wstring found;
    if (!FindFileInDirectories(kLogConfigurationFileName, folders, found)) {
        PrintWideLine(
            Format("Failed to locate log configuration file %1% in the following search paths:\n%2%",
                   WideToUtf8(kLogConfigurationFileName), searched));
        return false;
    }

    // The set-up reports through a logger that exists already, so ours must be made first.
    WebServices::SetCryptorLogger(SSOClientLoggerWrapper());
    SetInterprocessLogger(SSOClientLoggerWrapper());
    const bool configured = SetupLogging(found);
    LogInfo("Log configuration file %1% was located after searching the following search paths:\n%2%", found,
            searched);
    LogInfo("%1% module loaded (Version: %2% Config: %3% Elevated: %4% File: %5%)", WideToUtf8(kModuleName),
            TSSSO_VERSION, GetBuildConfiguration(), IsElevated() ? "Yes" : "No",
            GetModuleFilePath(kModuleName));
    return configured;
}

}  // namespace

bool InitializeLogging() {
    _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    return ModuleWide<Guarded<LoggingState>>().With([](LoggingState& state) {
        return state.LoggingInitialized = state.LoggingInitialized || Shielded(FindAndApplyConfiguration);
    });
}

std::shared_ptr<ILogger> GetLogger(const std::wstring& category) {
    auto& logging = ModuleWide<Guarded<LoggingState>>();
    if (!logging.With([](LoggingState& state) { return state.LoggingInitialized; })) InitializeLogging();
    return logging.With([&](LoggingState& state) {
        auto& logger = state.LoggerRegistry[category];
        if (!logger) logger = std::make_shared<LoggerWrapper>(std::make_shared<Logger>(category.c_str()));
        return logger;
    });
}

}  // namespace Tessaran::SSO
