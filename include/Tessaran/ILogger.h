#pragma once

namespace Tessaran::Log {

/// The level of a log message. DebugDev, Test and Perf rank above Off: only a logger set to one of
/// them holds them back.
enum LogLevel : int {
    NotSet = -1,
    Off = 0,
    Fatal = 1,
    Error = 2,
    Warn = 4,
    Info = 8,
    Debug = 16,
    Trace = 32,
    DebugDev = 64,
    Test = 128,
    Perf = 256,
};

/// A logger of one category. Callable from any thread; messages are not kept.
class ILogger {
public:
    virtual ~ILogger() = default;

    virtual void LogFatal(const wchar_t* message) = 0;
    virtual void LogError(const wchar_t* message) = 0;
    virtual void LogWarn(const wchar_t* message) = 0;
    virtual void LogInfo(const wchar_t* message) = 0;
    virtual void LogDebug(const wchar_t* message) = 0;
    virtual void LogTrace(const wchar_t* message) = 0;
    virtual void LogDebugDev(const wchar_t* message) = 0;
    virtual void LogTest(const wchar_t* message) = 0;
    virtual void LogPerf(const wchar_t* message) = 0;

    /// Logs at one of the six levels from Fatal to Trace, and ignores any other.
    virtual void Log(const wchar_t* message, LogLevel level) = 0;

    /// Whether a message of this level would be written.
    virtual bool IsEnabled(LogLevel level) = 0;
};

}  // namespace Tessaran::Log
