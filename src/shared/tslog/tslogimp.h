#pragma once

#include <optional>
#include <vector>

#include <log4cplus/logger.h>

#include "shared/tslog/Logger.h"

/// What stands behind a `Logger`: the only code that calls log4cplus.
class LoggerImp {
public:
    using LogLevel = Tessaran::Log::LogLevel;

    /// Disabled: ignores every message.
    LoggerImp() = default;
    explicit LoggerImp(const wchar_t* name);
    explicit LoggerImp(const log4cplus::Logger& logger);

    static LoggerImp GetRoot();
    static std::vector<LoggerImp> GetCurrentLoggers();
    static void Configure(const wchar_t* configFile, const Tessaran::Log::Properties& environment);
    static const wchar_t* LogLevelToString(LogLevel level);

    /// Unknown levels count as Info in both directions.
    static log4cplus::LogLevel ToLog4cplusLevel(LogLevel level);
    static LogLevel FromLog4cplusLevel(log4cplus::LogLevel level);

    /// To be called when the process ends, after its other threads were stopped. One that was stopped
    /// inside log4cplus still holds a lock, for which log4cplus's own clean-up would wait for ever.
    static void PrepareForProcessExit();

    std::wstring GetName() const;
    LogLevel GetLevel() const;
    void SetLevel(LogLevel level);
    bool IsEnabled(LogLevel level) const;
    void Write(const wchar_t* message, LogLevel level) const noexcept;

private:
    std::optional<log4cplus::Logger> logger_;
};
