// Sets up the library's logging on first use, and keeps the loggers handed out. Thread-safe.
#pragma once

#include <memory>
#include <string>

#include <Tessaran/ILogger.h>

namespace Tessaran::SSO {

/// Looks for "WebServices.logconfig" until a call has found it, and says on the standard output where
/// it has looked in vain. True when logging is configured.
bool InitializeLogging();

/// The one logger of that category.
std::shared_ptr<Log::ILogger> GetLogger(const std::wstring& category);

}  // namespace Tessaran::SSO
