#include "logging/ExceptionBarrier.h"

#include "logging/SSOClientLogger.h"

namespace Tessaran::Log {

void LogCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            LogError("Operation failed with an exception: %1%", error.what());
        } catch (...) {
            LogError("Operation failed with an unknown exception");
        }
    } catch (...) {
        // Not even the memory for a log line is left.
    }
}

}  // namespace Tessaran::Log
