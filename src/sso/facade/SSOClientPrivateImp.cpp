#include "logging/LogSetup.h"
#include "sso/LoginState.h"
#include "sso/facade/Facades.h"
#include "webservices/WebServicesConfigurationImp.h"
#include "webservices/WebServicesTypes.h"

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;
using namespace WebServices;
using Log::Shielded;
using SSOServices::AuthenticatorFunction;
using Imp = SSOClientImp;

constexpr std::chrono::seconds kMinimumPingTestThreshold{15};

template <class Action>
auto WithActiveClient(Action action) {
    return WithClient(Shielded([] { return Imp::Active().Get(); }), action);
}

class SSOClientPrivateImp final : public SSOServices::ISSOClientPrivate {
public:
    // Requests

    std::wstring GetLoginInfo(AuthenticatorFunction authenticator) override {
        return Shielded([&] { return Imp::GetLoginInfo(authenticator); });
    }
    std::wstring GetUrl(std::wstring urlKey) override {
        return Shielded([&] { return Imp::GetUrl(urlKey); });
    }
    std::wstring GetUrl(int urlCode) override {
        return Shielded([&] { return Imp::GetUrl(urlCode); });
    }
    UrlOverrides GetUrlOverrides(Server server) override {
        return Shielded([&] { return Imp::GetUrlOverrides(server); });
    }
    std::wstring Encrypt(std::wstring text) override {
        return Shielded([&] { return Imp::Encrypt(text); });
    }
    void GetCurrentConfigurationConsumerKey(std::wstring& consumerKey,
                                            std::wstring& encryptedConsumerSecret) override {
        Shielded([&] { Imp::GetCurrentConfigurationConsumerKey(consumerKey, encryptedConsumerSecret); });
    }
    OAuth2TokenRefreshRetrySchedule GetActiveOAuth2TokenRefreshRetrySchedule() override {
        return Shielded(Imp::GetActiveOAuth2TokenRefreshRetrySchedule);
    }
    bool SetOAuth2TokenRefreshRetrySchedule(const OAuth2TokenRefreshRetrySchedule& schedule) override {
        return Shielded([&] { return Imp::SetOAuth2TokenRefreshRetrySchedule(schedule); });
    }
    bool PingSSOServer(std::map<std::string, std::string>& reply) override {
        return Shielded([&] { return Imp::PingSSOServer(reply); });
    }
    std::string GetClientInfo() override {
        return Shielded([] { return Imp::GetClientInfoOrSessionState(true); });
    }
    std::string GetSessionState() override {
        return Shielded([] { return Imp::GetClientInfoOrSessionState(false); });
    }
    bool FreezeSSOServerProcess(AuthenticatorFunction authenticator) override {
        return Shielded([&] { return Imp::FreezeSSOServerProcess(authenticator); });
    }

    // Those that need the client

    bool SetUrlOverrides(Server server, const UrlOverrides& overrides) override {
        return WithActiveClient([&](Imp& client) { return client.SetUrlOverrides(server, overrides); });
    }
    bool ClearUrlOverrides(Server server) override {
        return WithActiveClient([&](Imp& client) { return client.ClearUrlOverrides(server); });
    }
    bool RestoreLogin(bool forceReload) override {
        return WithActiveClient([&](Imp& client) { return client.RestoreLogin(forceReload); });
    }
    void RaiseEvent(int eventId, bool interProcess) override {
        WithActiveClient(
            [&](Imp& client) { client.RaiseEvent(static_cast<Ipc::SSOEventId>(eventId), {}, interProcess); });
    }
    void ClearPendingEvents() override { Shielded(Imp::ClearPendingEvents); }

    // Conversions

    std::wstring ServerToString(Server server) override {
        return Shielded([&] { return WebServices::ServerToString(server); });
    }
    Server ServerFromString(std::wstring name) override { return WebServices::ServerFromString(name); }

    std::string ConfigurationToJson(const WebServicesConfiguration* configuration) override {
        return Shielded([&] {
            return configuration ? JsonToText(WebServicesConfigurationToJson(*configuration)) : std::string();
        });
    }
    bool ConfigurationFromJson(WebServicesConfiguration* configuration, const std::string& json) override {
        return Shielded([&] {
            Json::Value parsed;
            return configuration && TextToJson(json, parsed) &&
                   JsonToWebServicesConfiguration(parsed, *configuration);
        });
    }
    bool AreConfigurationsEqual(const WebServicesConfiguration* first,
                                const WebServicesConfiguration* second) override {
        return first && second &&
               WebServicesConfigurationImp::Of(*first) == WebServicesConfigurationImp::Of(*second);
    }

    // Files

    std::wstring GetWebServicesDataPath() override { return Shielded(Log::GetWebServicesDataPath); }
    std::wstring GetWebServicesLogFilePath() override { return Shielded(Log::GetWebServicesLogFilePath); }
    std::wstring GetLoginStateFilePath() override { return Shielded(SSO::GetLoginStateFilePath); }
    std::wstring GetLoginStateCacheFilePath(std::wstring userName, Server server, bool local) override {
        return Shielded([&] { return SSO::GetLoginStateCacheFilePath(userName, server, local); });
    }
    std::wstring GetLoginStateCacheFilePath(std::wstring userName, Server server) override {
        return GetLoginStateCacheFilePath(std::move(userName), server, false);
    }
    bool LockLoginStateFile() override { return Shielded(SSO::LockLoginStateFile); }
    bool UnlockLoginStateFile() override {
        Shielded(SSO::UnlockLoginStateFile);
        return true;
    }

    std::chrono::seconds GetPingTestThreshold() override {
        return std::chrono::seconds(PingTestThreshold().load());
    }
    bool SetPingTestThreshold(std::chrono::seconds threshold) override {
        if (threshold < kMinimumPingTestThreshold) return false;
        PingTestThreshold() = threshold.count();
        return true;
    }

    std::wstring Reserved2() override { return {}; }
    std::wstring Reserved15(std::wstring) override { return {}; }
    std::wstring Reserved16(std::wstring) override { return {}; }
};

}  // namespace

std::shared_ptr<SSOServices::ISSOClientPrivate> CreateSSOClientPrivate() {
    return std::make_shared<SSOClientPrivateImp>();
}

}  // namespace Tessaran::SSO
