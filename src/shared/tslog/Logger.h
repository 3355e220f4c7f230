#pragma once

#include <map>
#include <memory>
#include <string>

#include <Tessaran/ILogger.h>

class LoggerImp;

namespace Tessaran::Log {

using Properties = std::map<std::wstring, std::wstring>;

/// A handle to one log4cplus logger. Its const operations are callable from any thread.
class Logger {
public:
    /// A handle that logs nothing.
    Logger();
    explicit Logger(const wchar_t* name);
    explicit Logger(std::unique_ptr<LoggerImp> imp);
    Logger(const Logger& other);
    Logger& operator=(const Logger& other);
    ~Logger();

    static Logger GetInstance(const wchar_t* name);
    static Logger GetRoot();

    /// Every logger but the root, as an array that the caller releases with `delete[]`.
    static int GetCurrentLoggers(Logger** loggers);

    /// Configures log4cplus from a property file, which sees `environment` as variables. Always true.
    static bool Configure(const wchar_t* configFile, const Properties& environment);

    static const wchar_t* LogLevelToString(LogLevel level);

    std::wstring GetName() const;
    /// The logger's own level; NotSet when it follows its parent.
    LogLevel GetLevel() const;
    void SetLevel(LogLevel level);
    bool IsEnabled(LogLevel level) const;

    void LogFatal(const wchar_t* message) const { Write(message, Fatal); }
    void LogError(const wchar_t* message) const { Write(message, Error); }
    void LogWarn(const wchar_t* message) const { Write(message, Warn); }
    void LogInfo(const wchar_t* message) const { Write(message, Info); }
    void LogDebug(const wchar_t* message) const { Write(message, Debug); }
    void LogTrace(const wchar_t* message) const { Write(message, Trace); }
    void LogDebugDev(const wchar_t* message) const { Write(message, DebugDev); }
    void LogTest(const wchar_t* message) const { Write(message, Test); }
    void LogPerf(const wchar_t* message) const { Write(message, Perf); }

    /// Logs at one of the six levels from Fatal to Trace, and ignores any other.
    void Log(const wchar_t* message, LogLevel level) const;

private:
    void Write(const wchar_t* message, LogLevel level) const;

    std::unique_ptr<LoggerImp> imp_;
};

}  // namespace Tessaran::Log
