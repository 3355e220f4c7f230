#pragma once

#include <utility>

namespace Tessaran::StdUtil {

/// Runs an action when the scope is left, by whatever path.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { action_(); }

private:
    Action action_;
};

}  // namespace Tessaran::StdUtil
