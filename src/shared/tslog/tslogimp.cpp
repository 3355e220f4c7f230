#include "shared/tslog/tslogimp.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include <log4cplus/configurator.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/spi/factory.h>

#include "shared/tslog/Utf8Facet.h"
#include "stdutil/Environment.h"
#include "stdutil/Guarded.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/Text.h"
#include "stdutil/Waiting.h"

using namespace Tessaran::Log;
using namespace Tessaran::StdUtil;

namespace {

constexpr log4cplus::LogLevel kDebugDevLevel = 70000;
constexpr log4cplus::LogLevel kPerfLevel = 80000;
constexpr log4cplus::LogLevel kTestLevel = 90000;

constexpr std::pair<LogLevel, log4cplus::LogLevel> kLevels[] = {
    {NotSet, log4cplus::NOT_SET_LOG_LEVEL},
    {Off, log4cplus::OFF_LOG_LEVEL},
    {Fatal, log4cplus::FATAL_LOG_LEVEL},
    {Error, log4cplus::ERROR_LOG_LEVEL},
    {Warn, log4cplus::WARN_LOG_LEVEL},
    {Debug, log4cplus::DEBUG_LOG_LEVEL},
    {Trace, log4cplus::TRACE_LOG_LEVEL},
    {DebugDev, kDebugDevLevel},
    {Test, kTestLevel},
    {Perf, kPerfLevel},
};

// Strings, because log4cplus wants references to them.
struct CustomLevels {
    const std::map<log4cplus::LogLevel, std::wstring> names{
        {kDebugDevLevel, L"DEBUGDEV"}, {kTestLevel, L"TEST"}, {kPerfLevel, L"PERF"}};
    const std::wstring none;
};

const std::wstring& CustomLogLevelToString(log4cplus::LogLevel level) {
    const auto& custom = ModuleWide<CustomLevels>();
    const auto found = custom.names.find(level);
    return found == custom.names.end() ? custom.none : found->second;
}

log4cplus::LogLevel CustomLogLevelFromString(const std::wstring& text) {
    for (const auto& [level, name] : ModuleWide<CustomLevels>().names) {
        if (name == text) return level;
    }
    return log4cplus::NOT_SET_LOG_LEVEL;
}

void RegisterCustomLevels() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        log4cplus::getLogLevelManager().pushToStringMethod(CustomLogLevelToString);
        log4cplus::getLogLevelManager().pushFromStringMethod(CustomLogLevelFromString);
    });
}

std::atomic<int> threadsInsideLog4cplus = 0;

// Marks a call that takes one of log4cplus's locks.
auto EnterLog4cplus() {
    ++threadsInsideLog4cplus;
    return ScopeExit([] { --threadsInsideLog4cplus; });
}

// Gives the previous values. An empty value removes its variable.
Properties ApplyEnvironmentVariables(const Properties& variables) {
    Properties previous;
    for (const auto& [name, value] : variables) {
        previous[name] = ReadEnvironmentVariable(name);
        // Through the C runtime, whose copy of the environment is the one that log4cplus reads.
        _wputenv((name + L"=" + value).c_str());
    }
    return previous;
}

// Some builds of log4cplus finish their start-up in a call queued to the loading thread.
void WaitForAppenderFactories() {
    const Stopwatch watch;
    while (!log4cplus::spi::getAppenderFactoryRegistry().get(L"log4cplus::NullAppender") &&
           watch.Elapsed() < std::chrono::seconds(2)) {
        SleepEx(100, TRUE);
    }
}

void ImbueFiles(log4cplus::spi::AppenderAttachable& owner, const std::locale& locale) {
    for (const log4cplus::SharedAppenderPtr& appender : owner.getAllAppenders()) {
        if (auto* file = dynamic_cast<log4cplus::FileAppenderBase*>(appender.get())) file->imbue(locale);
        if (auto* wrapper = dynamic_cast<log4cplus::spi::AppenderAttachable*>(appender.get())) {
            ImbueFiles(*wrapper, locale);
        }
    }
}

void WriteFilesInUtf8() {
    const std::locale utf8(std::locale(), new Utf8Facet);
    log4cplus::LoggerList loggers = log4cplus::Logger::getCurrentLoggers();
    loggers.push_back(log4cplus::Logger::getRoot());
    for (log4cplus::Logger& logger : loggers) ImbueFiles(logger, utf8);
}

}  // namespace

LoggerImp::LoggerImp(const wchar_t* name) {
    const auto inside = EnterLog4cplus();
    RegisterCustomLevels();
    logger_ = log4cplus::Logger::getInstance(TextOrEmpty(name));
}

LoggerImp::LoggerImp(const log4cplus::Logger& logger) : logger_(logger) {
    RegisterCustomLevels();
}

LoggerImp LoggerImp::GetRoot() {
    return LoggerImp(log4cplus::Logger::getRoot());
}

std::vector<LoggerImp> LoggerImp::GetCurrentLoggers() {
    const auto inside = EnterLog4cplus();
    const log4cplus::LoggerList loggers = log4cplus::Logger::getCurrentLoggers();
    return std::vector<LoggerImp>(loggers.begin(), loggers.end());
}

void LoggerImp::Configure(const wchar_t* configFile, const Properties& environment) {
    const auto inside = EnterLog4cplus();
    RegisterCustomLevels();
    const ScopeExit restore(
        [previous = ApplyEnvironmentVariables(environment)] { ApplyEnvironmentVariables(previous); });
    WaitForAppenderFactories();
    log4cplus::PropertyConfigurator::doConfigure(configFile, log4cplus::Logger::getDefaultHierarchy(), 0);
    WriteFilesInUtf8();
}

const wchar_t* LoggerImp::LogLevelToString(LogLevel level) {
    RegisterCustomLevels();
    return log4cplus::getLogLevelManager().toString(ToLog4cplusLevel(level)).c_str();
}

log4cplus::LogLevel LoggerImp::ToLog4cplusLevel(LogLevel level) {
    for (const auto& [ours, theirs] : kLevels) {
        if (ours == level) return theirs;
    }
    return log4cplus::INFO_LOG_LEVEL;
}

LogLevel LoggerImp::FromLog4cplusLevel(log4cplus::LogLevel level) {
    for (const auto& [ours, theirs] : kLevels) {
        if (theirs == level) return ours;
    }
    return Info;
}

void LoggerImp::PrepareForProcessExit() {
    if (threadsInsideLog4cplus == 0) return;
    // Leaves log4cplus an empty hierarchy to clean up; the old loggers go with the process.
    new (&log4cplus::Logger::getDefaultHierarchy()) log4cplus::Hierarchy;
}

std::wstring LoggerImp::GetName() const {
    return logger_ ? logger_->getName() : std::wstring();
}

LogLevel LoggerImp::GetLevel() const {
    return logger_ ? FromLog4cplusLevel(logger_->getLogLevel()) : NotSet;
}

void LoggerImp::SetLevel(LogLevel level) {
    if (logger_) logger_->setLogLevel(ToLog4cplusLevel(level));
}

bool LoggerImp::IsEnabled(LogLevel level) const {
    try {
        return logger_ && logger_->isEnabledFor(ToLog4cplusLevel(level));
    } catch (const std::exception&) {
        return false;  // No logger up to the root has a level.
    }
}

void LoggerImp::Write(const wchar_t* message, LogLevel level) const noexcept {
    if (!IsEnabled(level) || (IsProcessEnding() && threadsInsideLog4cplus > 0)) return;
    const auto inside = EnterLog4cplus();
    try {
        const ScopeExit keepConsole([out = std::wcout.good(), error = std::wcerr.good()] {
            // A character that the console lacks would end a log there, and the host's own output with it.
            if (out && std::wcout.bad()) std::wcout.clear();
            if (error && std::wcerr.bad()) std::wcerr.clear();
        });
        logger_->forcedLog(ToLog4cplusLevel(level), TextOrEmpty(message), "tslogimp", __LINE__, __func__);
    } catch (const std::exception&) {
        // A line that cannot be written is not worth failing its caller for.
    }
}
