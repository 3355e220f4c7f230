#include "sso/facade/Facades.h"

namespace Tessaran::SSO {
namespace {

using SSOServices::ISSOClientUIObserver;
using WebServicesUI::IWebServicesRuntimeObserver;
using Imp = SSOClientImp;

class SSOClientUI final : public SSOServices::ISSOClientUI {
public:
    explicit SSOClientUI(std::weak_ptr<Imp> imp) : imp_(std::move(imp)) {}

    HWND GetParentWindow() override {
        return WithClient(imp_, [](Imp& client) { return client.parentWindow.load(); });
    }
    void SetParentWindow(HWND window) override {
        WithClient(imp_, [&](Imp& client) { client.parentWindow = window; });
    }

    bool Login(const wchar_t* userName, const wchar_t* password, bool acceptTOS, bool showDialog,
               std::wstring& message) override {
        message.clear();
        return WithClient(imp_, [&](Imp& client) {
            return client.Login(nullptr, userName, password, acceptTOS, showDialog);
        });
    }
    bool Login(const wchar_t* userName, const wchar_t* password, bool showDialog,
               std::wstring& message) override {
        return Login(userName, password, false, showDialog, message);
    }
    bool Login(const wchar_t* userName, const wchar_t* password, bool showDialog) override {
        std::wstring discarded;
        return Login(userName, password, showDialog, discarded);
    }
    bool Login(const wchar_t* domainKey) override {
        return WithClient(imp_, [&](Imp& client) { return client.Login(domainKey); });
    }
    bool Login() override { return Login(nullptr); }

    bool IsLoginInProgress() override {
        return WithClient(imp_, [](Imp&) { return Imp::IsLoginInProgress(); });
    }
    bool Logout() override {
        return WithClient(imp_, [](Imp&) { return Imp::Logout(); });
    }
    bool ShowAccountSettings() override {
        return WithClient(imp_, [](Imp& client) { return client.ShowAccountSettings(); });
    }

    void AddObserver(IWebServicesRuntimeObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.runtimeObservers.Add(observer); });
    }
    void AddObserver(ISSOClientUIObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.uiObservers.Add(observer); });
    }
    void RemoveObserver(IWebServicesRuntimeObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.runtimeObservers.Remove(observer); });
    }
    void RemoveObserver(ISSOClientUIObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.uiObservers.Remove(observer); });
    }

    int Reserved1(wchar_t* buffer, int size) override { return StdUtil::CopyToHost({}, buffer, size); }
    void Reserved2() override {}
    bool Reserved13() override { return false; }

private:
    const std::weak_ptr<Imp> imp_;
};

}  // namespace

std::shared_ptr<SSOServices::ISSOClientUI> CreateSSOClientUI(std::weak_ptr<SSOClientImp> imp) {
    return std::make_shared<SSOClientUI>(std::move(imp));
}

}  // namespace Tessaran::SSO
