// Turns a log-configuration file into a configured log4cplus. While the file is read, the process's
// current directory and environment are changed.
#pragma once

#include <string>
#include <vector>

#include "shared/tslog/Logger.h"

namespace Tessaran::Log {

/// Configures logging from `path`, or from a file of that name in the usual folders, and creates
/// the log folder. False when there is no such file.
bool SetupLogging(std::wstring path);

/// The file of that name near the host executable or the web-services module, or the empty text.
std::wstring FindLogConfigFile(const std::wstring& fileName);

/// Reads the file at `path`, which sees `properties`, "RootLogLevel", "AppName" and "LocalAppData"
/// as variables. The root level comes from the environment variable, else from the registry key.
bool ConfigureLogging(const std::wstring& path, const std::wstring& registryKey,
                      const std::wstring& variableName, const Properties& properties);

bool IsVerboseLevelName(const std::wstring& text);
std::vector<LogLevel> GetLogLevels();

/// These only compute paths, and are callable from any thread.
std::wstring GetWebServicesDataPath();
std::wstring GetWebServicesLogFolder();
std::wstring GetWebServicesLogFilePath();

}  // namespace Tessaran::Log
