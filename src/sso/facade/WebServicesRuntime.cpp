#include "sso/facade/Facades.h"
#include "webservices/WebServicesTypes.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServicesUI;
using Tessaran::WebServices::Server;

namespace {

using Imp = SSOClientImp;

class WebServicesRuntime final : public IWebServicesRuntime {
public:
    explicit WebServicesRuntime(std::weak_ptr<Imp> imp) : imp_(std::move(imp)) {}

    bool IsLoggedIn() override { return Request(Imp::IsLoggedIn); }
    bool IsLoginValid() override { return Request(Imp::IsLoginValid); }
    int GetLoginUserName(wchar_t* buffer, int size) override {
        return CopyToHost(Request(Imp::GetLoginUserName), buffer, size);
    }
    int GetUserId(wchar_t* buffer, int size) override {
        return CopyToHost(Request(Imp::GetUserId), buffer, size);
    }
    IWebServicesMenuItem* GetLoginButtonMenu() override { return Request(Imp::GetLoginButtonMenu); }

    Server GetServer() override {
        // A failed request gives Production, as it does in `ISSOClient`; only a missing client is unknown.
        const auto server = Request([] { return std::optional(Tessaran::Log::Shielded(Imp::GetServer)); });
        return server.value_or(Tessaran::WebServices::kUnknownServer);
    }

    wchar_t* GetSignedExchangeUrlForBrowser(const wchar_t* productLine, const wchar_t* release) override {
        return Request(
            [&] { return NewCopyOrNull(Imp::GetSignedExchangeUrlForBrowser(productLine, release)); });
    }

    void ExecuteApplicationFrameCommand(const wchar_t* commandId) override {
        WithClient(imp_, [&](Imp& client) { client.ExecuteApplicationFrameCommand(TextOrEmpty(commandId)); });
    }

    void AddObserver(IWebServicesRuntimeObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.runtimeObservers.Add(observer); });
    }
    void RemoveObserver(IWebServicesRuntimeObserver* observer) override {
        WithClient(imp_, [&](Imp& client) { client.events.runtimeObservers.Remove(observer); });
    }
    void SetParentWindow(HWND window) override {
        WithClient(imp_, [&](Imp& client) { client.parentWindow = window; });
    }

    bool Reserved0() override { return true; }
    void Reserved1() override {}
    void Reserved9() override {}

private:
    template <class Send>
    std::invoke_result_t<Send> Request(Send send) {
        return WithClient(imp_, [&](Imp&) { return send(); });
    }

    const std::weak_ptr<Imp> imp_;
};

}  // namespace

std::shared_ptr<IWebServicesRuntime> Tessaran::SSO::CreateWebServicesRuntime(
    std::weak_ptr<SSOClientImp> imp) {
    return std::make_shared<WebServicesRuntime>(std::move(imp));
}
