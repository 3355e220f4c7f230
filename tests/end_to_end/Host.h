// A host application, as the end-to-end tests play it: the built DLL through its public headers.
#pragma once

#include <Tessaran/TsSSOClient.h>
#include <gmock/gmock.h>

#include <future>
#include <mutex>

#include "support/StandIn.h"

namespace Testing {

using namespace Tessaran::SSOServices;
using namespace Tessaran::WebServices;
using namespace Tessaran::WebServicesUI;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// An authenticator that holds the build's private key.
int Authenticate(const char* challenge, int length, unsigned char* signature, int capacity,
                 wchar_t* callerName);

/// Runs the message loop until `condition` holds.
bool PumpUntil(const std::function<bool()>& condition);

template <class Action>
auto Later(Action action) {
    return std::async(std::launch::async, action);
}

/// Notes each call as "<name>.<event> ", and then does what `reaction` says.
struct Listener {
    explicit Listener(std::string listenerName) : name(std::move(listenerName)) {}

    /// What all listeners have heard since the last time.
    static std::string TakeHeard();
    void Hear(const std::string& event);

    std::string name;
    std::function<void()> reaction = [] {};
};

/// The four operations that every kind of observer has.
template <class Interface>
struct CommonObserver : Interface, Listener {
    using Listener::Listener;
    void OnLoggedIn() override { Hear("LoggedIn"); }
    void OnLoggedOut() override { Hear("LoggedOut"); }
    void OnAccountCreated() override { Hear("AccountCreated"); }
    void OnTokenRefreshed() override { Hear("TokenRefreshed"); }
};

template <class Interface = IWebServicesObserver>
struct BasicObserver : CommonObserver<Interface> {
    using CommonObserver<Interface>::CommonObserver;
    void OnServerChanged() override { this->Hear("ServerChanged"); }
    void OnAboutToLogout() override { this->Hear("AboutToLogout"); }
    void OnLoggingOut() override { this->Hear("LoggingOut"); }
    void OnLoginDialogTimeoutInTsSSOServer() override { this->Hear("Timeout"); }
};

struct FullObserver : BasicObserver<IWebServicesObserver4> {
    using BasicObserver::BasicObserver;
    void OnTokenAvailable() override { Hear("TokenAvailable"); }
    void OnOAuth2TokenAvailable() override { Hear("OAuth2TokenAvailable"); }
    void OnOAuth2TokenRefreshed() override { Hear("OAuth2TokenRefreshed"); }
    void OnOAuth2TokenDiscarded() override { Hear("OAuth2TokenDiscarded"); }
    void OnTokenQueryFailed() override { Hear("TokenQueryFailed"); }
    void OnOAuth2TokenQueryFailed() override { Hear("OAuth2TokenQueryFailed"); }
    void OnReconnected() override { Hear("Reconnected"); }
};

struct UiObserver : CommonObserver<ISSOClientUIObserver> {
    using CommonObserver::CommonObserver;
    void OnLoginDialogTimeoutInTsSSOServer() override { Hear("Timeout"); }
};

struct RuntimeObserver : CommonObserver<IWebServicesRuntimeObserver> {
    using CommonObserver::CommonObserver;
    void OnServerChanged() override { Hear("ServerChanged"); }
    void OnAboutToLogout() override { Hear("AboutToLogout"); }
};

/// Has given the server settings and a log configuration, but has not initialised the library.
struct NewHost : testing::Test {
    NewHost();

    /// The server that is running now.
    StandIn CurrentServer() const;
    /// Kills that one, and starts another as some other host would.
    StandIn ReplaceServer() const;

    static std::string LogText() { return ReadFile(ScratchFolder() / "log.txt"); }
    /// What the application frame holds.
    static IWebServicesRuntime* Runtime();

    const std::shared_ptr<ISSOClientFactory> factory = GetSSOClientFactory();
    const std::shared_ptr<ISSOClientModule> module = factory->GetSSOClientModule();
    const std::shared_ptr<ISSOServerManager> manager = factory->GetSSOServerManager();
    const std::shared_ptr<ISSOClientPrivate> extras = factory->GetSSOClientPrivate();
};

/// Has called `InitializeUI`.
struct Host : NewHost {
    /// Waits until the library polls the server, which keeps events only for the pollers it has.
    void SetUp() override;

    /// Publishes an event, and returns once the library has queued it.
    void Arrive(const std::string& payload) const;
    /// The same, and lets the hook deliver it. Gives what the listeners heard.
    std::string Deliver(const std::string& payload) const;

    const bool initialized = module->InitializeUI(false);
    std::shared_ptr<ISSOClient> client = factory->GetSSOClient();
    std::shared_ptr<ISSOClientUI> ui = factory->GetSSOClientUI();
    IWebServicesRuntime* const runtime = Runtime();
    const StandIn server = CurrentServer();
};

inline std::string Event(const std::string& name, const std::string& body = "null") {
    return R"({"MessageId": ")" + name + R"(", "Body": )" + body + "}";
}

}  // namespace Testing
