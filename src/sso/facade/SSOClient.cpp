#include "logging/SSOClientLogger.h"
#include "sso/LoginState.h"
#include "sso/facade/Facades.h"

#undef GetUserName

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;
using namespace WebServices;
using Log::Shielded;
using SSOServices::AuthenticatorFunction;
using Imp = SSOClientImp;

constexpr int kLoginErrorExBadArgument = 1;

int ToLoginError(int loginErrorEx) {
    if (loginErrorEx == 0) return 0;
    return loginErrorEx == 3 || loginErrorEx == 4 ? 1 : 2;
}

bool HasRoom(const wchar_t* buffer, int size) {
    return buffer && size > 0;
}

bool EntitlementXmlToHost(const std::optional<std::wstring>& serviceName, wchar_t** entitlementXml) {
    Store(entitlementXml, nullptr);
    std::wstring xml;
    if (!Imp::GetServiceEntitlementEx(serviceName, xml)) return false;
    StoreNewCopy(entitlementXml, xml);
    return true;
}

// Hands a text over unless it is empty, which counts as failure.
template <class Char, class Fetch>
bool FetchNewCopy(Fetch fetch, Char** output) {
    Store(output, nullptr);
    return Shielded([&] {
        const std::basic_string<Char> text = fetch();
        if (!text.empty()) StoreNewCopy(output, text);
        return !text.empty();
    });
}

class SSOClient final : public SSOServices::ISSOClient {
public:
    explicit SSOClient(std::shared_ptr<Imp> imp) : imp_(std::move(imp)) {}

    const WebServicesConfiguration& GetConfiguration() override {
        const auto* fetched = Shielded([&] { return &Client()->GetConfiguration(); });
        return fetched ? *fetched : Imp::EmptyConfiguration();
    }
    bool SetConfiguration(const WebServicesConfiguration& configuration) override {
        return Shielded([&] { return Client()->SetConfiguration(configuration); });
    }
    Server GetServer() override { return Shielded(Imp::GetServer); }
    bool SetServer(Server server) override {
        return Shielded([&] { return Imp::SetServer(server); });
    }
    int GetUrl(int urlCode, wchar_t* buffer, int size) override {
        return FetchToHost([&] { return Imp::GetUrl(urlCode); }, buffer, size);
    }

    // The user

    bool IsLoggedIn() override { return Shielded(Imp::IsLoggedIn); }
    bool IsLoginValid() override { return Shielded(Imp::IsLoginValid); }
    bool IsLoginExpired() override { return Shielded(Imp::IsLoginExpired); }
    unsigned GetLoginExpiryDate() override { return Shielded(Imp::GetLoginExpiryDate); }
    int GetLoginStateFilePath(wchar_t* buffer, int size) override {
        return FetchToHost(SSO::GetLoginStateFilePath, buffer, size);
    }
    int GetLoginUserName(wchar_t* buffer, int size) override {
        return FetchToHost(Imp::GetLoginUserName, buffer, size);
    }
    int GetUserName(wchar_t* buffer, int size) override { return GetLoginUserName(buffer, size); }
    int GetUserId(wchar_t* buffer, int size) override { return FetchToHost(Imp::GetUserId, buffer, size); }
    int GetUserEmail(wchar_t* buffer, int size) override {
        return FetchToHost(Imp::GetUserEmail, buffer, size);
    }
    int GetUserFirstName(wchar_t* buffer, int size) override {
        return FetchToHost(Imp::GetUserFirstName, buffer, size);
    }
    int GetUserLastName(wchar_t* buffer, int size) override {
        return FetchToHost(Imp::GetUserLastName, buffer, size);
    }
    bool GetUserInfo(wchar_t** userInfo) override { return FetchNewCopy(Imp::GetUserInfo, userInfo); }
    int GetLdapDomainKey(wchar_t* buffer, int size) override {
        return FetchToHost(Imp::GetLdapDomainKey, buffer, size);
    }
    bool GetCloudStorageQuota(std::int64_t* totalQuota, std::int64_t* usedQuota) override {
        return Shielded([&] { return Imp::GetCloudStorageQuota(totalQuota, usedQuota); });
    }

    int GetServiceEntitlement(const wchar_t* serviceName, wchar_t** entitlementXml) override {
        Store(entitlementXml, nullptr);
        return Shielded(Imp::kEntitlementUnknown, [&] {
            std::wstring xml;
            const int code = Imp::GetServiceEntitlement(serviceName, xml);
            if (code == 0) StoreNewCopy(entitlementXml, xml);
            return code;
        });
    }
    int GetServiceEntitlement(const wchar_t* serviceName) override {
        return GetServiceEntitlement(serviceName, nullptr);
    }
    bool GetServiceEntitlementEx(wchar_t** entitlementXml) override {
        return Shielded([&] { return EntitlementXmlToHost(std::nullopt, entitlementXml); });
    }
    bool GetServiceEntitlementEx(const wchar_t* serviceName, wchar_t** entitlementXml) override {
        return Shielded([&] { return EntitlementXmlToHost(TextOrEmpty(serviceName), entitlementXml); });
    }

    // Tokens and signatures

    bool IsTokenAvailable() override { return Shielded(Imp::IsTokenAvailable); }
    bool IsTokenExpired() override { return Shielded(Imp::IsTokenExpired); }
    unsigned GetTokenExpiryDate() override { return Shielded(Imp::GetTokenExpiryDate); }
    bool RefreshToken(bool waitToFinish) override {
        return Shielded([&] { return Imp::RefreshToken(waitToFinish); });
    }
    int GetAccessToken(wchar_t* buffer, int size, bool waitToGetValidToken) override {
        return FetchToHost([&] { return Imp::GetAccessToken(waitToGetValidToken); }, buffer, size);
    }
    int GetAccessToken(wchar_t* buffer, int size) override { return GetAccessToken(buffer, size, false); }

    unsigned GetLoginCookie(char** loginCookie) override {
        Store(loginCookie, nullptr);
        return Shielded([&] {
            const std::string cookie = Imp::GetLoginCookie();
            if (!cookie.empty()) StoreNewCopy(loginCookie, cookie);
            return static_cast<unsigned>(cookie.size());
        });
    }

    wchar_t* SignRequest(const wchar_t* url, const SignRequestParameter* parameters, int parameterCount,
                         int httpMethod, int parsingMode, const wchar_t* encryptedConsumerKey,
                         const wchar_t* encryptedConsumerSecret,
                         AuthenticatorFunction authenticator) override {
        return Shielded([&] {
            return NewCopyOrNull(Imp::SignRequest(TextOrEmpty(url), parameters, parameterCount, httpMethod,
                                                  parsingMode, encryptedConsumerKey, encryptedConsumerSecret,
                                                  authenticator));
        });
    }
    wchar_t* SignUrlForBrowser(const wchar_t* url, bool isEncoded,
                               AuthenticatorFunction authenticator) override {
        return Shielded([&] { return NewCopyOrNull(Imp::SignUrlForBrowser(url, isEncoded, authenticator)); });
    }

    // OAuth2

    bool IsOAuth2Enabled() override { return Shielded(Imp::IsOAuth2Enabled); }
    bool EnableOAuth2(const char* spec) override {
        return Shielded([&] { return Client()->EnableOAuth2(true, spec); });
    }
    bool EnableOAuth2(bool enable) override {
        return Shielded([&] { return Client()->EnableOAuth2(enable, nullptr); });
    }
    bool DisableOAuth2() override { return EnableOAuth2(false); }

    bool GetOAuth2AccessToken(const char* spec, char** oauth2TokenJson, AuthenticatorFunction authenticator,
                              bool query) override {
        return FetchNewCopy([&] { return Imp::GetOAuth2AccessToken(spec, authenticator, query); },
                            oauth2TokenJson);
    }
    int GetOAuth2AccessToken(wchar_t* buffer, int size, AuthenticatorFunction authenticator,
                             bool query) override {
        const std::wstring token = Shielded([&] { return Imp::GetOAuth2AccessToken(authenticator, query); });
        const int length = CopyWholeToHost(token, buffer, size);
        if (length == 0 && !token.empty()) {
            Shielded([] {
                Log::LogError(
                    "GetOAuth2AccessToken failed. Insufficient buffer size. Pass null to get buffer size "
                    "required.");
            });
        }
        return length;
    }

    bool RefreshOAuth2Token(const char* spec, bool waitToFinish) override {
        return Shielded([&] { return Imp::RefreshOAuth2Token(spec, waitToFinish); });
    }
    bool RefreshOAuth2Token(bool waitToFinish) override { return RefreshOAuth2Token(nullptr, waitToFinish); }
    bool IsOAuth2TokenExpired(const char* spec) override {
        return Shielded([&] { return Imp::IsOAuth2TokenExpired(spec); });
    }
    bool IsOAuth2TokenExpired() override { return IsOAuth2TokenExpired(nullptr); }
    unsigned GetOAuth2TokenExpiryDate(const char* spec) override {
        return Shielded([&] { return Imp::GetOAuth2TokenExpiryDate(spec); });
    }
    unsigned GetOAuth2TokenExpiryDate() override { return GetOAuth2TokenExpiryDate(nullptr); }
    bool IsOAuth2TokenAvailable(const char* spec) override {
        return Shielded([&] { return Imp::IsOAuth2TokenAvailable(spec); });
    }
    bool IsOAuth2TokenAvailable() override { return IsOAuth2TokenAvailable(nullptr); }

    // Logging in and out

    bool InitiateLogin(const wchar_t* domainKey, wchar_t* urlBuffer, int size, int* loginErrorEx,
                       int* httpCode) override {
        if (!HasRoom(urlBuffer, size)) {
            Store(loginErrorEx, kLoginErrorExBadArgument);
            Store(httpCode, 0);
            return false;
        }
        std::wstring url;
        const bool result =
            Shielded([&] { return Imp::InitiateLogin(domainKey, url, loginErrorEx, httpCode); });
        CopyToHost(url, urlBuffer, size);
        return result;
    }
    bool InitiateLogin(const wchar_t* domainKey, const void*, wchar_t* urlBuffer, int size, int* loginError,
                       int* httpCode) override {
        // What stays when there is no answer.
        int loginErrorEx = -1;
        Store(httpCode, 0);
        const bool result = InitiateLogin(domainKey, urlBuffer, size, &loginErrorEx, httpCode);
        Store(loginError, ToLoginError(loginErrorEx));
        return result;
    }
    bool InitiateLogin(wchar_t* urlBuffer, int size, int* loginError, int* httpCode) override {
        return InitiateLogin(nullptr, nullptr, urlBuffer, size, loginError, httpCode);
    }
    bool InitiateLogin(wchar_t* urlBuffer, int size) override {
        return InitiateLogin(urlBuffer, size, nullptr, nullptr);
    }

    bool CompleteLogin(const char* loginCookiesJson) override {
        return Shielded([&] { return Imp::CompleteLogin(loginCookiesJson); });
    }
    bool CompleteLogin() override {
        return Shielded([] { return Imp::CompleteLogin(); });
    }
    bool RestoreLogin() override {
        return Shielded([&] { return Client()->RestoreLogin(false); });
    }
    bool Logout() override { return Shielded(Imp::Logout); }
    bool CompleteLogout() override { return Shielded(Imp::CompleteLogout); }

    bool InitiateLogout(wchar_t* urlBuffer, int size, char** loginCookiesJson,
                        AuthenticatorFunction authenticator) override {
        Store(loginCookiesJson, nullptr);
        if (!HasRoom(urlBuffer, size)) return false;
        *urlBuffer = 0;
        return Shielded([&] {
            std::wstring url;
            std::string cookies;
            if (!Imp::InitiateLogout(url, cookies, authenticator)) return false;
            StoreNewCopy(loginCookiesJson, cookies);
            CopyToHost(url, urlBuffer, size);
            return true;
        });
    }

    // Proxies and caches

    bool HasProxyInfo() override { return Shielded(Imp::HasProxyInfo); }
    bool ClearProxyInfo() override { return Shielded(Imp::ClearProxyInfo); }
    bool HasProxyAuthentication(const wchar_t* hostName, int port) override {
        return Shielded([&] { return Imp::HasProxyAuthentication(hostName, port); });
    }
    bool GetProxyAuthentication(const wchar_t* hostName, int port, wchar_t* userName, int userNameSize,
                                wchar_t* password, int passwordSize,
                                AuthenticatorFunction authenticator) override {
        if (!HasRoom(userName, userNameSize) || !HasRoom(password, passwordSize)) return false;
        std::wstring user;
        std::wstring secret;
        const bool result = Shielded(
            [&] { return Imp::GetProxyAuthentication(hostName, port, user, secret, authenticator); });
        CopyToHost(user, userName, userNameSize);
        CopyToHost(secret, password, passwordSize);
        return result;
    }
    bool SetProxyAuthentication(const wchar_t* hostName, int port, const wchar_t* userName,
                                const wchar_t* password, AuthenticatorFunction authenticator) override {
        return Shielded(
            [&] { return Imp::SetProxyAuthentication(hostName, port, userName, password, authenticator); });
    }

    bool IsCacheEnabled(int cacheType) override {
        return Shielded([&] { return Imp::IsCacheEnabled(cacheType); });
    }
    void EnableCache(int cacheType, bool enable) override {
        Shielded([&] { Imp::EnableCache(cacheType, enable); });
    }
    bool IsCacheAvailable(int cacheType) override {
        return Shielded([&] { return Imp::IsCacheAvailable(cacheType); });
    }
    void InvalidateCache(int cacheType) override {
        Shielded([&] { Imp::InvalidateCache(cacheType); });
    }

    // Events

    void AddObserver(IWebServicesObserver* observer) override {
        Shielded([&] { imp_->events.observers.Add(observer); });
    }
    void RemoveObserver(IWebServicesObserver* observer) override {
        Shielded([&] { imp_->events.observers.Remove(observer); });
    }
    bool ProcessEvents() override {
        return Shielded([&] { return Client()->ProcessEvents(); });
    }
    bool HasPendingEvents() override {
        return Shielded([&] { return imp_->HasPendingEvents(); });
    }

    int Reserved3(wchar_t* buffer, int size) override { return CopyToHost({}, buffer, size); }
    bool Reserved47(wchar_t* buffer1, int size1, wchar_t* buffer2, int size2) override {
        if (!buffer1 || !buffer2) return false;
        CopyToHost({}, buffer1, size1);
        CopyToHost({}, buffer2, size2);
        return true;
    }
    void Reserved48(const wchar_t*, const wchar_t*) override {}
    bool Reserved52() override { return false; }
    bool Reserved68() override { return false; }

private:
    // A share for the length of one call, during which an observer may let go of this very object.
    std::shared_ptr<Imp> Client() const { return imp_; }

    const std::shared_ptr<Imp> imp_;
};

}  // namespace

std::shared_ptr<SSOServices::ISSOClient> CreateSSOClient(std::shared_ptr<SSOClientImp> imp) {
    return std::make_shared<SSOClient>(std::move(imp));
}

}  // namespace Tessaran::SSO
