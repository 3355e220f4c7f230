#include "logging/LogSetup.h"

#include <span>

#include <boost/filesystem/operations.hpp>

#include "stdutil/Environment.h"
#include "stdutil/Format.h"
#include "stdutil/Paths.h"
#include "stdutil/Registry.h"
#include "stdutil/ScopeExit.h"

namespace Tessaran::Log {
namespace {

using namespace StdUtil;
namespace fs = boost::filesystem;

struct RootLevel {
    LogLevel level = Info;
    std::string source = "Root log level picked up based on configuration";
};

LogLevel ParseLevel(const std::wstring& text) {
    if (IsVerboseLevelName(text)) return Trace;
    for (const LogLevel level : GetLogLevels()) {
        if (EqualsIgnoringCase(text, Logger::LogLevelToString(level))) return level;
    }
    return Info;
}

RootLevel ChooseRootLevel(const std::wstring& registryKey, const std::wstring& variableName) {
    if (const auto text = ReadEnvironmentVariable(variableName, 128); !text.empty()) {
        return {ParseLevel(text),
                Format("Root log level picked up from environment variable %1%", variableName)};
    }
    if (const auto text = ReadRegistryString(registryKey, L"LogLevel", L""); !text.empty()) {
        return {ParseLevel(text), Format("Root log level picked up from registry %1%:LogLevel", registryKey)};
    }
    return {};
}

// Relative paths inside the file are meant from the file's own folder.
void ConfigureFromOwnFolder(const fs::path& file, const Properties& properties) {
    boost::system::error_code ignored;
    const ScopeExit restore(
        [&, previous = fs::current_path(ignored)] { fs::current_path(previous, ignored); });
    fs::current_path(file.parent_path(), ignored);
    Logger::Configure(file.c_str(), properties);
}

void ReportSetup(const fs::path& file, const RootLevel& root, Properties& properties) {
    Logger* first = nullptr;
    const size_t count = Logger::GetCurrentLoggers(&first);
    const std::unique_ptr<Logger[]> owner(first);
    if (count == 0) return;

    const Logger* reporter = first;
    std::vector<std::string> levels;
    for (const Logger& logger : std::span(first, count)) {
        const std::wstring level = Logger::LogLevelToString(logger.GetLevel());
        levels.push_back(Format("%1%=%2%", logger.GetName(), level));
        if (EqualsIgnoringCase(logger.GetName(), GetExeBaseName())) reporter = &logger;
    }
    LogTo(reporter, Info, "Log setup using log configuration file %1%", file.generic_wstring());
    LogTo(reporter, Info, "Log file is saved in folder %1%", properties[L"WebServicesLogFilePath"]);
    LogTo(reporter, Info, "%1%: %2%", root.source, properties[L"RootLogLevel"]);
    LogTo(reporter, Info, "Loggers and log levels: %1%", Join(levels, ", "));
}

}  // namespace

bool SetupLogging(std::wstring path) {
    if (!PathExists(path)) path = FindLogConfigFile(path);
    if (!PathExists(path)) return false;

    std::wstring logFolder = ReadEnvironmentVariable(L"TSWS_LOGFILEDIR", 1024);
    if (logFolder.empty()) logFolder = GetWebServicesLogFolder();
    boost::system::error_code ignored;
    fs::create_directories(logFolder, ignored);

    return ConfigureLogging(
        GenericPathString(path), L"HKEY_CURRENT_USER\\Software\\Tessaran\\Web Services", L"TSWS_LOGLEVEL",
        {{L"WebServicesDataPath", GetWebServicesDataPath()}, {L"WebServicesLogFilePath", logFolder}});
}

std::wstring FindLogConfigFile(const std::wstring& fileName) {
    const std::wstring moduleFolder = GetModuleDirectory(L"TsWebServices.dll");
    std::vector<std::wstring> folders{L"%ExePath%", L"%ExePath%/..", L"%ExePath%/TestHarness", moduleFolder,
                                      moduleFolder + L"/TestHarness"};
    ExpandPathVariables(folders);
    RemoveDuplicates(folders);
    std::wstring found;
    FindFileInDirectories(fileName, folders, found);
    return found;
}

bool ConfigureLogging(const std::wstring& path, const std::wstring& registryKey,
                      const std::wstring& variableName, const Properties& properties) {
    const RootLevel root = ChooseRootLevel(registryKey, variableName);
    if (root.level == Off) {
        Logger::GetRoot().SetLevel(Off);
        return true;
    }

    Properties all = properties;
    all.insert({{L"RootLogLevel", Logger::LogLevelToString(root.level)},
                {L"AppName", GetExeBaseName()},
                {L"LocalAppData", GetLocalAppDataFolder()}});
    const fs::path file = fs::absolute(path);
    ConfigureFromOwnFolder(file, all);
    ReportSetup(file, root, all);
    return true;
}

bool IsVerboseLevelName(const std::wstring& text) {
    return EqualsIgnoringCase(text, L"VERBOSE");
}

std::vector<LogLevel> GetLogLevels() {
    return {Off, Fatal, Error, Warn, Info, Debug, Trace, DebugDev, Test, Perf, NotSet};
}

std::wstring GetWebServicesDataPath() {
    return AppendPath(GetLocalAppDataFolder(), L"Tessaran/Web Services");
}

std::wstring GetWebServicesLogFolder() {
    return AppendPath(GetWebServicesDataPath(), L"Log");
}

std::wstring GetWebServicesLogFilePath() {
    return AppendPath(GetWebServicesLogFolder(), L"WebServices.log");
}

}  // namespace Tessaran::Log
