#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <Tessaran/ILogger.h>

#include "stdutil/Waiting.h"

namespace Tessaran::SSO {

/// The name of the object through which the server `pid` is asked to quit.
std::string QuitSignalName(std::uint64_t pid);

/// The sender's side of the quit signal.
class QuitHandler {
public:
    /// `logger` may be null. `window` bounds the signalling, with every wait for the record's locks.
    QuitHandler(std::shared_ptr<Log::ILogger> logger, StdUtil::Milliseconds window)
        : logger_(std::move(logger)), window_(window) {}

    /// True when the server has acknowledged the request, or its object is gone.
    bool SendQuitSignal(const std::string& name) const;

    /// Then also waits for the process to end, unless `pid` or the time-out is 0.
    bool SendQuitSignal(const std::string& name, std::uint64_t pid, std::int64_t timeoutMs) const;

private:
    /// True when the server has acknowledged. Throws `interprocess_exception`.
    bool Attempt(const std::string& name, bool first, const StdUtil::Stopwatch& watch) const;

    const std::shared_ptr<Log::ILogger> logger_;
    const StdUtil::Milliseconds window_;
};

}  // namespace Tessaran::SSO
