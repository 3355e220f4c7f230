#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include <boost/thread/recursive_mutex.hpp>

namespace Tessaran::StdUtil {

/// A first-in first-out queue for any number of producers and consumers.
template <class T>
class StdSafeQueue {
public:
    /// Makes several operations one step. Never call `Notify` or `WaitAndPop` while holding it.
    [[nodiscard]] std::unique_lock<boost::recursive_mutex> Lock() const { return std::unique_lock(lock_); }

    /// Wakes nobody: follow it with `Notify` when a consumer may be waiting.
    void Push(const T& item) {
        const auto lock = Lock();
        items_.push_back(item);
    }

    void Notify() {
        const std::lock_guard signalLock(signalMutex_);
        signal_.notify_one();
    }

    /// `onPop` runs in the same step as the removal, under the queue's lock.
    bool TryPop(T& out, const std::function<void()>& onPop = {}) {
        const auto lock = Lock();
        if (items_.empty()) return false;
        out = std::move(items_.front());
        items_.pop_front();
        if (onPop) onPop();
        return true;
    }

    /// Waits for one notification, without limit for a negative time-out. It can give false early,
    /// when another consumer was faster.
    bool WaitAndPop(T& out, std::int64_t timeoutMs, const std::function<void()>& onPop = {}) {
        // Held from the first look until the wait has begun, so that no notification is lost.
        std::unique_lock signalLock(signalMutex_);
        return TryPop(out, onPop) || (WaitForNotify(signalLock, timeoutMs) && TryPop(out, onPop));
    }

    size_t Size() const {
        const auto lock = Lock();
        return items_.size();
    }

    void Clear() {
        const auto lock = Lock();
        items_.clear();
    }

private:
    bool WaitForNotify(std::unique_lock<std::mutex>& signalLock, std::int64_t timeoutMs) {
        if (timeoutMs < 0) {
            signal_.wait(signalLock);
            return true;
        }
        return timeoutMs > 0 && signal_.wait_for(signalLock, std::chrono::milliseconds(timeoutMs)) ==
                                    std::cv_status::no_timeout;
    }

    std::deque<T> items_;  // Guarded by lock_.
    // Not std::recursive_mutex: with this toolchain's threads it never frees its state, nor the event of
    // one that was waited for, and these containers come and go with every connection.
    mutable boost::recursive_mutex lock_;
    std::condition_variable signal_;
    std::mutex signalMutex_;  // Taken before lock_.
};

}  // namespace Tessaran::StdUtil
