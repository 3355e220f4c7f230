// The interfaces through which a host hears of events.
//
// Server events arrive on the thread that initialised the library, whenever it retrieves a window
// message, or on a thread that calls `ISSOClient::ProcessEvents`. An observer may call the library,
// add and remove observers, and even shut it down. The library never owns or deletes an observer,
// and tells the extended interfaces apart by run-time type information, which hosts must keep on.
#pragma once

namespace Tessaran::WebServices {

/// Registered through `ISSOClient`. Token events that name a consumer key arrive only when one of
/// the host's configurations has that key.
class IWebServicesObserver {
public:
    virtual void OnLoggedIn() = 0;
    virtual void OnLoggedOut() = 0;
    virtual void OnAccountCreated() = 0;
    virtual void OnTokenRefreshed() = 0;
    virtual void OnServerChanged() = 0;
    /// Never called; `IWebServicesRuntimeObserver` hears of this.
    virtual void OnAboutToLogout() = 0;
    virtual void OnLoggingOut() = 0;
    virtual void OnLoginDialogTimeoutInTsSSOServer() = 0;

protected:
    ~IWebServicesObserver() = default;
};

class IWebServicesObserver2 : public IWebServicesObserver {
public:
    virtual void OnTokenAvailable() = 0;
    virtual void OnOAuth2TokenAvailable() = 0;
    virtual void OnOAuth2TokenRefreshed() = 0;
    virtual void OnOAuth2TokenDiscarded() = 0;

protected:
    ~IWebServicesObserver2() = default;
};

class IWebServicesObserver3 : public IWebServicesObserver2 {
public:
    virtual void OnTokenQueryFailed() = 0;
    virtual void OnOAuth2TokenQueryFailed() = 0;

protected:
    ~IWebServicesObserver3() = default;
};

class IWebServicesObserver4 : public IWebServicesObserver3 {
public:
    /// A new session with a server has begun. Unlike the others, this comes on whichever thread sent
    /// the request that began it, so do not destroy the observer while other threads send requests.
    virtual void OnReconnected() = 0;

protected:
    ~IWebServicesObserver4() = default;
};

/// A second base class for an `IWebServicesObserver` that wants its turn sooner or later.
class IWebServicesObserverPrivate {
public:
    /// Never called; they keep `GetPriority` in its slot.
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}

    /// Lower comes first. Other observers have 100, and equals keep the order of their registration.
    /// It is asked before every event, `OnReconnected` included, on the thread that delivers it.
    virtual int GetPriority() = 0;

protected:
    ~IWebServicesObserverPrivate() = default;
};

}  // namespace Tessaran::WebServices

namespace Tessaran::SSOServices {

/// Registered through `ISSOClientUI`; called after every `IWebServicesObserver`.
class ISSOClientUIObserver {
public:
    virtual void OnLoggedIn() = 0;
    virtual void OnLoggedOut() = 0;
    virtual void OnAccountCreated() = 0;
    virtual void OnTokenRefreshed() = 0;
    virtual void OnLoginDialogTimeoutInTsSSOServer() = 0;

protected:
    ~ISSOClientUIObserver() = default;
};

}  // namespace Tessaran::SSOServices

namespace Tessaran::WebServicesUI {

/// Registered through `IWebServicesRuntime` or `ISSOClientUI`; called last.
class IWebServicesRuntimeObserver {
public:
    virtual void OnLoggedIn() = 0;
    virtual void OnLoggedOut() = 0;
    virtual void OnAccountCreated() = 0;
    virtual void OnTokenRefreshed() = 0;
    virtual void OnServerChanged() = 0;
    virtual void OnAboutToLogout() = 0;

protected:
    ~IWebServicesRuntimeObserver() = default;
};

}  // namespace Tessaran::WebServicesUI
