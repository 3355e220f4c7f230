#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include <Tessaran/ILogger.h>

#include "stdutil/Text.h"

namespace Testing {

/// Keeps what is logged through it, a line for each message: "<level mask> <text>".
class RecordingLogger final : public Tessaran::Log::ILogger {
public:
    using Level = Tessaran::Log::LogLevel;

    explicit RecordingLogger(Level mostDetailed = Level::Trace) : mostDetailed_(mostDetailed) {}

    std::string Text() const {
        const std::lock_guard lock(mutex_);
        return text_;
    }

    bool Has(const std::string& part) const { return Text().find(part) != std::string::npos; }

    /// Has the first thread that logs `part` from now on run `action`, at that very point of its work.
    void On(std::string part, std::function<void()> action) {
        const std::lock_guard lock(mutex_);
        cue_ = std::move(part);
        action_ = std::move(action);
    }

    void Log(const wchar_t* message, Level level) override {
        const std::string line = std::to_string(level) + " " + Tessaran::StdUtil::WideToUtf8(message) + "\n";
        std::unique_lock lock(mutex_);
        text_ += line;
        const auto action = line.find(cue_) != line.npos ? std::exchange(action_, nullptr) : nullptr;
        lock.unlock();
        if (action) action();
    }
    bool IsEnabled(Level level) override { return level <= mostDetailed_; }

    void LogFatal(const wchar_t* message) override { Log(message, Level::Fatal); }
    void LogError(const wchar_t* message) override { Log(message, Level::Error); }
    void LogWarn(const wchar_t* message) override { Log(message, Level::Warn); }
    void LogInfo(const wchar_t* message) override { Log(message, Level::Info); }
    void LogDebug(const wchar_t* message) override { Log(message, Level::Debug); }
    void LogTrace(const wchar_t* message) override { Log(message, Level::Trace); }
    void LogDebugDev(const wchar_t* message) override { Log(message, Level::DebugDev); }
    void LogTest(const wchar_t* message) override { Log(message, Level::Test); }
    void LogPerf(const wchar_t* message) override { Log(message, Level::Perf); }

private:
    const Level mostDetailed_;
    mutable std::mutex mutex_;
    std::string text_;
    std::string cue_;
    std::function<void()> action_;
};

}  // namespace Testing
