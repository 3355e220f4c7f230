#include "shared/tslog/Logger.h"

#include "shared/tslog/tslogimp.h"

namespace Tessaran::Log {

Logger::Logger() : imp_(std::make_unique<LoggerImp>()) {}
Logger::Logger(const wchar_t* name) : imp_(std::make_unique<LoggerImp>(name)) {}
Logger::Logger(std::unique_ptr<LoggerImp> imp) : imp_(std::move(imp)) {}
Logger::Logger(const Logger& other) : imp_(std::make_unique<LoggerImp>(*other.imp_)) {}
Logger::~Logger() = default;

Logger& Logger::operator=(const Logger& other) {
    *imp_ = *other.imp_;
    return *this;
}

Logger Logger::GetInstance(const wchar_t* name) {
    return Logger(name);
}

Logger Logger::GetRoot() {
    return Logger(std::make_unique<LoggerImp>(LoggerImp::GetRoot()));
}

int Logger::GetCurrentLoggers(Logger** loggers) {
    const std::vector<LoggerImp> current = LoggerImp::GetCurrentLoggers();
    *loggers = new Logger[current.size()];
    for (size_t i = 0; i < current.size(); ++i) *(*loggers)[i].imp_ = current[i];
    return static_cast<int>(current.size());
}

bool Logger::Configure(const wchar_t* configFile, const Properties& environment) {
    LoggerImp::Configure(configFile, environment);
    return true;
}

const wchar_t* Logger::LogLevelToString(LogLevel level) {
    return LoggerImp::LogLevelToString(level);
}

std::wstring Logger::GetName() const {
    return imp_->GetName();
}

LogLevel Logger::GetLevel() const {
    return imp_->GetLevel();
}

void Logger::SetLevel(LogLevel level) {
    imp_->SetLevel(level);
}

bool Logger::IsEnabled(LogLevel level) const {
    return imp_->IsEnabled(level);
}

void Logger::Log(const wchar_t* message, LogLevel level) const {
    for (const LogLevel standard : {Fatal, Error, Warn, Info, Debug, Trace}) {
        if (level == standard) Write(message, level);
    }
}

void Logger::Write(const wchar_t* message, LogLevel level) const {
    imp_->Write(message, level);
}

}  // namespace Tessaran::Log
