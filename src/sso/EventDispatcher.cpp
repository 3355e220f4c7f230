#include "sso/EventDispatcher.h"

#include <map>

#include "logging/ExceptionBarrier.h"
#include "stdutil/JsonText.h"

namespace Tessaran::SSO {
namespace {

using namespace WebServices;
using Log::Shielded;
using Main = IWebServicesObserver;
using Ui = SSOServices::ISSOClientUIObserver;
using Runtime = WebServicesUI::IWebServicesRuntimeObserver;
using enum Ipc::SSOEventId;

constexpr int kDefaultPriority = 100;

// One observer that throws does not keep the event from the others.
template <class Observer, class Interface>
void CallEach(const ObserverList<Observer>& list, const std::vector<Observer*>& order,
              void (Interface::*operation)()) {
    for (Observer* observer : order) {
        if (auto* listed = list.template IfListed<Interface>(observer)) {
            Shielded([&] { (listed->*operation)(); });
        }
    }
}

std::vector<Main*> ByPriority(const ObserverList<Main>& list) {
    std::vector<Main*> order = list.Copy();
    std::map<Main*, int> priorities;
    for (Main* observer : order) {
        auto* ranked = list.IfListed<IWebServicesObserverPrivate>(observer);
        priorities[observer] =
            Shielded(kDefaultPriority, [&] { return ranked ? ranked->GetPriority() : kDefaultPriority; });
    }
    std::ranges::stable_sort(order, {}, [&](Main* observer) { return priorities[observer]; });
    return order;
}

template <auto Operation>
void Call(const ObserverList<Main>& list) {
    CallEach(list, ByPriority(list), Operation);
}

enum Audience { Everyone, ByConsumerKey };

struct Route {
    Ipc::SSOEventId id;
    void (*main)(const ObserverList<Main>&);
    /// Of `main`; the other two lists always hear.
    Audience audience = Everyone;
    void (Ui::*ui)() = nullptr;
    void (Runtime::*runtime)() = nullptr;
};

// The events that are not listed reach nobody.
constexpr Route kRoutes[] = {
    {AccountCreated, Call<&Main::OnAccountCreated>, Everyone, &Ui::OnAccountCreated,
     &Runtime::OnAccountCreated},
    {LoggedIn, Call<&Main::OnLoggedIn>, Everyone, &Ui::OnLoggedIn, &Runtime::OnLoggedIn},
    {LoggedOut, Call<&Main::OnLoggedOut>, Everyone, &Ui::OnLoggedOut, &Runtime::OnLoggedOut},
    {TokenRefreshed, Call<&Main::OnTokenRefreshed>, ByConsumerKey, &Ui::OnTokenRefreshed,
     &Runtime::OnTokenRefreshed},
    {AboutToLogout, nullptr, Everyone, nullptr, &Runtime::OnAboutToLogout},
    {LoggingOut, Call<&Main::OnLoggingOut>},
    {ServerChanged, Call<&Main::OnServerChanged>, Everyone, nullptr, &Runtime::OnServerChanged},
    {OAuth2TokenRefreshed, Call<&IWebServicesObserver2::OnOAuth2TokenRefreshed>, ByConsumerKey},
    {TokenAvailable, Call<&IWebServicesObserver2::OnTokenAvailable>, ByConsumerKey},
    {OAuth2TokenAvailable, Call<&IWebServicesObserver2::OnOAuth2TokenAvailable>, ByConsumerKey},
    {OAuth2TokenDiscarded, Call<&IWebServicesObserver2::OnOAuth2TokenDiscarded>, ByConsumerKey},
    {TokenQueryFailed, Call<&IWebServicesObserver3::OnTokenQueryFailed>, ByConsumerKey},
    {OAuth2TokenQueryFailed, Call<&IWebServicesObserver3::OnOAuth2TokenQueryFailed>, ByConsumerKey},
    {Reconnected, Call<&IWebServicesObserver4::OnReconnected>},
    {LoginDialogTimeoutInTsSSOServer, Call<&Main::OnLoginDialogTimeoutInTsSSOServer>, Everyone,
     &Ui::OnLoginDialogTimeoutInTsSSOServer},
};

// A key that cannot be read is nobody's.
bool IsMeantForUs(const Json::Value& body, const EventDispatcher::KeyFilter& matchesConsumerKey) {
    return Shielded([&] {
        const std::wstring key = body.isObject() ? StdUtil::AsWide(body["ConsumerKey"]) : std::wstring();
        return key.empty() || matchesConsumerKey(key);
    });
}

}  // namespace

void EventDispatcher::Dispatch(Ipc::SSOEventId id, const Json::Value& body,
                               const KeyFilter& matchesConsumerKey) const {
    const Route* route = std::ranges::find(kRoutes, id, &Route::id);
    if (route == std::end(kRoutes)) return;
    if (route->main && (route->audience == Everyone || IsMeantForUs(body, matchesConsumerKey))) {
        route->main(observers);
    }
    if (route->ui) CallEach(uiObservers, uiObservers.Copy(), route->ui);
    if (route->runtime) CallEach(runtimeObservers, runtimeObservers.Copy(), route->runtime);
}

void EventDispatcher::Clear() {
    observers.Clear();
    uiObservers.Clear();
    runtimeObservers.Clear();
}

}  // namespace Tessaran::SSO
