#pragma once

#include <memory>

#include <Tessaran/ILogger.h>

#include "shared/tslog/Logger.h"

namespace Tessaran::Log {

/// The `ILogger` over a `Logger`. Without one it logs nothing.
class LoggerWrapper final : public ILogger {
public:
    explicit LoggerWrapper(std::shared_ptr<Logger> logger)
        : logger_(logger ? std::move(logger) : std::make_shared<Logger>()) {}

    void LogFatal(const wchar_t* message) override { logger_->LogFatal(message); }
    void LogError(const wchar_t* message) override { logger_->LogError(message); }
    void LogWarn(const wchar_t* message) override { logger_->LogWarn(message); }
    void LogInfo(const wchar_t* message) override { logger_->LogInfo(message); }
    void LogDebug(const wchar_t* message) override { logger_->LogDebug(message); }
    void LogTrace(const wchar_t* message) override { logger_->LogTrace(message); }
    void LogDebugDev(const wchar_t* message) override { logger_->LogDebugDev(message); }
    void LogTest(const wchar_t* message) override { logger_->LogTest(message); }
    void LogPerf(const wchar_t* message) override { logger_->LogPerf(message); }
    void Log(const wchar_t* message, LogLevel level) override { logger_->Log(message, level); }
    bool IsEnabled(LogLevel level) override { return logger_->IsEnabled(level); }

private:
    const std::shared_ptr<Logger> logger_;
};

}  // namespace Tessaran::Log
