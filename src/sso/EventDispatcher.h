#pragma once

#include <functional>
#include <string>

#include <Tessaran/Observers.h>
#include <json/value.h>

#include "ipc/EventMessage.h"
#include "sso/ObserverList.h"

namespace Tessaran::SSO {

/// The three lists of observers, and which of their operations each event calls. Thread-safe; no
/// observer is called under a lock.
struct EventDispatcher {
    using KeyFilter = std::function<bool(const std::wstring& consumerKey)>;

    /// `matchesConsumerKey` decides whether a token event that names a key is meant for this host.
    void Dispatch(Ipc::SSOEventId id, const Json::Value& body, const KeyFilter& matchesConsumerKey) const;

    /// Forgets every observer, which also ends a dispatch that is under way.
    void Clear();

    ObserverList<WebServices::IWebServicesObserver> observers;
    ObserverList<SSOServices::ISSOClientUIObserver> uiObservers;
    ObserverList<WebServicesUI::IWebServicesRuntimeObserver> runtimeObservers;
};

}  // namespace Tessaran::SSO
