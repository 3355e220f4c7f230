// Stands wherever an exception would otherwise leave the library: in interface calls, in the hook
// and at the top of each thread.
#pragma once

#include <type_traits>

namespace Tessaran::Log {

/// Logs the exception being handled.
void LogCurrentException() noexcept;

/// Gives `action()`, or `failure` when that throws.
template <class Action>
auto Shielded(std::invoke_result_t<Action> failure, Action action) noexcept {
    try {
        return action();
    } catch (...) {
        LogCurrentException();
        return failure;
    }
}

/// The same where failure is false, 0, null, empty or nothing.
template <class Action>
auto Shielded(Action action) noexcept {
    try {
        return action();
    } catch (...) {
        LogCurrentException();
        return std::invoke_result_t<Action>();
    }
}

}  // namespace Tessaran::Log
