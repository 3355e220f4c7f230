#pragma once

#include <algorithm>
#include <vector>

#include "stdutil/StdSafeVector.h"

namespace Tessaran::SSO {

/// A host's observers in the order of their registration. Thread-safe. A dispatch walks a `Copy` and
/// asks `IfListed` before each call, so observers may change the list as they like.
template <class Observer>
class ObserverList {
public:
    void Add(Observer* observer) {
        const auto lock = items_.Lock();
        if (observer && !IfListed<Observer>(observer)) items_.Add(observer);
    }

    void Remove(Observer* observer) { items_.Remove(observer); }
    std::vector<Observer*> Copy() const { return items_.Copy(); }
    void Clear() { items_.Clear(); }

    /// `observer` as an `Interface`; null when it has been removed or is none. The cast reads the object,
    /// which another thread may delete as soon as it has removed it, and so is made under the lock.
    template <class Interface>
    Interface* IfListed(Observer* observer) const {
        const auto lock = items_.Lock();
        return std::ranges::count(items_.Copy(), observer) > 0 ? dynamic_cast<Interface*>(observer) : nullptr;
    }

private:
    StdUtil::StdSafeVector<Observer*> items_;
};

}  // namespace Tessaran::SSO
