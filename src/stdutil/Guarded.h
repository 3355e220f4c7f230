#pragma once

#include <mutex>
#include <utility>

namespace Tessaran::StdUtil {

/// A value that can be reached only under its own lock.
template <class T>
class Guarded {
public:
    /// Gives `use(value)`, run under the lock.
    template <class Use>
    auto With(Use use) {
        const std::lock_guard lock(mutex_);
        return use(value_);
    }

    T Get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    /// Gives the previous value, which is thus destroyed outside the lock.
    T Exchange(T value) {
        const std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

/// The module's one `T`, made on first use and never destroyed: when a process ends, its other
/// threads are stopped wherever they are, and a destructor would wait for them or for their locks.
template <class T>
T& ModuleWide() {
    static T& instance = *new T();
    return instance;
}

}  // namespace Tessaran::StdUtil
