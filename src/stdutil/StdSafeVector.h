#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include <boost/thread/recursive_mutex.hpp>

namespace Tessaran::StdUtil {

/// A vector whose every access is locked.
template <class T>
class StdSafeVector {
public:
    /// Makes several operations one step.
    [[nodiscard]] std::unique_lock<boost::recursive_mutex> Lock() const { return std::unique_lock(lock_); }

    void Add(const T& item) {
        const auto lock = Lock();
        items_.push_back(item);
    }

    /// Erases the first equal element, if there is one.
    void Remove(const T& item) {
        const auto lock = Lock();
        if (const auto found = std::ranges::find(items_, item); found != items_.end()) items_.erase(found);
    }

    size_t Size() const {
        const auto lock = Lock();
        return items_.size();
    }

    std::vector<T> Copy() const {
        const auto lock = Lock();
        return items_;
    }

    void Clear() {
        const auto lock = Lock();
        items_.clear();
    }

private:
    std::vector<T> items_;  // Guarded by lock_.
    // Not std::recursive_mutex: with this toolchain's threads it never frees its state, nor the event of
    // one that was waited for, and these containers come and go with every connection.
    mutable boost::recursive_mutex lock_;
};

}  // namespace Tessaran::StdUtil
