#pragma once

#include <algorithm>
#include <vector>

#include "stdutil/StdSafeVector.h"

namespace Tessaran::SSO {

/// A host's observers in the order of their registration. Thread-safe. A dispatch walks a `Copy` and
/// asks `Contains` before each call, so observers may change the list as they like.
template <class Observer>
class ObserverList {
public:
    void Add(Observer* observer) {
        const auto lock = items_.Lock();
        if (observer && !Contains(observer)) items_.Add(observer);
    }

    void Remove(Observer* observer) { items_.Remove(observer); }
    std::vector<Observer*> Copy() const { return items_.Copy(); }
    bool Contains(Observer* observer) const { return std::ranges::count(items_.Copy(), observer) > 0; }
    void Clear() { items_.Clear(); }

private:
    StdUtil::StdSafeVector<Observer*> items_;
};

}  // namespace Tessaran::SSO
