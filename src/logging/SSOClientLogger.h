// The library's own logger, of category "TsSSOClient". Callable from any thread.
#pragma once

#include <memory>

#include "shared/tslog/Logger.h"
#include "stdutil/Format.h"

namespace Tessaran::Log {

const Logger& SSOClientLogger();

/// The same, for those who take an `ILogger`.
const std::shared_ptr<ILogger>& SSOClientLoggerWrapper();

template <class... Arguments>
void LogError(const char* format, const Arguments&... arguments) {
    StdUtil::LogTo(&SSOClientLogger(), Error, format, arguments...);
}

template <class... Arguments>
void LogWarn(const char* format, const Arguments&... arguments) {
    StdUtil::LogTo(&SSOClientLogger(), Warn, format, arguments...);
}

template <class... Arguments>
void LogInfo(const char* format, const Arguments&... arguments) {
    StdUtil::LogTo(&SSOClientLogger(), Info, format, arguments...);
}

template <class... Arguments>
void LogTrace(const char* format, const Arguments&... arguments) {
    StdUtil::LogTo(&SSOClientLogger(), Trace, format, arguments...);
}

}  // namespace Tessaran::Log
