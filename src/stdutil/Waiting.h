// Waiting on the steady clock.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Tessaran::StdUtil {

using Milliseconds = std::chrono::milliseconds;

class Stopwatch {
public:
    Milliseconds Elapsed() const {
        return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// A flag that is set once and wakes those who pause on it. Thread-safe.
class StopSignal {
public:
    StopSignal();

    void Set();
    bool IsSet() const { return set_; }

    /// Sleeps for `duration`; false as soon as the signal is set.
    bool Pause(Milliseconds duration) const;

private:
    std::atomic<bool> set_ = false;
    std::shared_ptr<void> event_;
};

/// Sleeps for `duration`; false as soon as `stop`, if given, is set.
bool Pause(Milliseconds duration, const StopSignal* stop = nullptr);

/// Asks `done` at once and then every `interval`. False when `timeout` has passed or on `stop`.
bool PollUntil(const std::function<bool()>& done, Milliseconds timeout, Milliseconds interval,
               const StopSignal* stop = nullptr);

}  // namespace Tessaran::StdUtil
