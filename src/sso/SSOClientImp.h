#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <Tessaran/AuthenticatorFunction.h>
#include <Tessaran/IWebServicesRuntime.h>
#include <Tessaran/NetworkCookie.h>
#include <Tessaran/OAuth2Token.h>
#include <Tessaran/WebServicesConfiguration.h>

#include "sso/AppModalStateWin.h"
#include "sso/EventDispatcher.h"
#include "sso/ServerLink.h"

/// The client of one initialisation: its observers, and what it must tell each new server. The static
/// requests need none of that, and also work without an initialisation. Thread-safe.
///
/// A request can throw when the reply has the wrong shape, and has then left its outputs as after a
/// failure. Callers hold a share of the object for the length of a call, since an observer may shut
/// the client down in the middle of it.
class SSOClientImp {
public:
    using AuthenticatorFunction = Tessaran::SSOServices::AuthenticatorFunction;
    using Configuration = Tessaran::WebServices::WebServicesConfiguration;
    using RetrySchedule = Tessaran::WebServices::OAuth2TokenRefreshRetrySchedule;
    using Server = Tessaran::WebServices::Server;
    using UrlOverrides = std::map<std::wstring, std::wstring>;

    // SSOClientImp.cpp

    /// The client whose state new sessions get; null unless the module is initialised.
    static Tessaran::StdUtil::Guarded<std::shared_ptr<SSOClientImp>>& Active();
    /// The module's link to the server, made on first use.
    static std::shared_ptr<Tessaran::SSO::ServerLink> Link();
    /// Closes that link, after a goodbye if it can; true when it has said one.
    static bool CloseLink();

    /// From now on no observer is called, and the dialogs and the runtime object fail.
    void ShutDown();
    bool IsShutDown() const { return shutDown_; }

    bool ProcessEvents();
    void RaiseEvent(Tessaran::Ipc::SSOEventId id, const Json::Value& body, bool interProcess);
    bool HasPendingEvents() const;
    static void ClearPendingEvents();

    // requests/ConfigurationRequests.cpp
    const Configuration& GetConfiguration();
    /// What that gives on failure.
    static const Configuration& EmptyConfiguration();
    bool SetConfiguration(const Configuration& configuration);
    static void GetCurrentConfigurationConsumerKey(std::wstring& consumerKey,
                                                   std::wstring& encryptedConsumerSecret);
    static Server GetServer();
    static bool SetServer(Server server);
    static std::wstring GetUrl(int urlCode);
    static std::wstring GetUrl(const std::wstring& urlKey);
    static UrlOverrides GetUrlOverrides(Server server);
    bool SetUrlOverrides(Server server, const UrlOverrides& overrides);
    bool ClearUrlOverrides(Server server);
    static std::wstring GetSupportFileSearchPaths();
    static bool SetSupportFileSearchPaths(const std::wstring& paths);

    // requests/UserRequests.cpp
    static bool IsLoggedIn();
    static bool IsLoginValid();
    static bool IsLoginExpired();
    static unsigned GetLoginExpiryDate();
    static std::wstring GetLoginUserName();
    static std::wstring GetUserId();
    static std::wstring GetUserEmail();
    static std::wstring GetUserFirstName();
    static std::wstring GetUserLastName();
    static std::wstring GetUserInfo();
    static std::wstring GetLoginInfo(AuthenticatorFunction authenticator);
    static std::wstring GetLdapDomainKey();
    static int GetServiceEntitlement(const wchar_t* serviceName, std::wstring& entitlementXml);
    static bool GetServiceEntitlementEx(const std::optional<std::wstring>& serviceName, std::wstring& xml);
    static bool GetCloudStorageQuota(std::int64_t* totalQuota, std::int64_t* usedQuota);

    /// What `GetServiceEntitlement` gives when the server does not say.
    static constexpr int kEntitlementUnknown = 4;

    // requests/TokenRequests.cpp
    static std::wstring GetAccessToken(bool waitToGetValidToken);
    static bool IsTokenAvailable();
    static bool IsTokenExpired();
    static unsigned GetTokenExpiryDate();
    static bool RefreshToken(bool waitToFinish);
    static std::string GetLoginCookie();
    static std::wstring SignRequest(const std::wstring& url,
                                    const Tessaran::WebServices::SignRequestParameter* params, int count,
                                    int httpMethod, int parsingMode, const wchar_t* encryptedConsumerKey,
                                    const wchar_t* encryptedConsumerSecret,
                                    AuthenticatorFunction authenticator);
    static std::wstring SignUrlForBrowser(const wchar_t* url, bool isEncoded,
                                          AuthenticatorFunction authenticator);
    static std::wstring GetSignedExchangeUrlForBrowser(const wchar_t* productLine, const wchar_t* release);
    static std::wstring Encrypt(const std::wstring& text);

    // requests/OAuth2Requests.cpp. A specification is JSON text, and null means none.
    static bool IsOAuth2Enabled();
    bool EnableOAuth2(bool enable, const char* oauth2TokenSpecJson);
    bool IsOAuth2Wanted() const { return wishes_.Get().oauth2Enabled; }
    /// The token as JSON text.
    static std::string GetOAuth2AccessToken(const char* oauth2TokenSpecJson,
                                            AuthenticatorFunction authenticator, bool queryIfNotAvailable);
    /// The text of the default token, for older hosts.
    static std::wstring GetOAuth2AccessToken(AuthenticatorFunction authenticator, bool queryIfNotAvailable);
    static bool RefreshOAuth2Token(const char* oauth2TokenSpecJson, bool waitToFinish);
    static bool IsOAuth2TokenExpired(const char* oauth2TokenSpecJson);
    static bool IsOAuth2TokenAvailable(const char* oauth2TokenSpecJson);
    static unsigned GetOAuth2TokenExpiryDate(const char* oauth2TokenSpecJson);
    static RetrySchedule GetActiveOAuth2TokenRefreshRetrySchedule();
    static bool SetOAuth2TokenRefreshRetrySchedule(const RetrySchedule& schedule);

    // requests/LoginRequests.cpp
    static bool InitiateLogin(const wchar_t* domainKey, std::wstring& url, int* loginErrorEx, int* httpCode);
    static bool CompleteLogin(const char* cookieJarJson);
    static bool CompleteLogin();
    bool RestoreLogin(bool forceReload);
    static bool IsLoginInProgress();
    static bool Logout();
    static bool InitiateLogout(std::wstring& url, std::string& loginCookiesJson,
                               AuthenticatorFunction authenticator);
    static bool CompleteLogout();

    // requests/DialogRequests.cpp
    bool Login(const wchar_t* domainKey = nullptr, const wchar_t* userName = nullptr,
               const wchar_t* password = nullptr, bool acceptTOS = false,
               bool showDialogDuringAutoLogin = false);
    bool ShowAccountSettings();
    void ExecuteApplicationFrameCommand(const std::wstring& commandId);
    static Tessaran::WebServicesUI::IWebServicesMenuItem* GetLoginButtonMenu();

    // requests/ProxyRequests.cpp
    static bool HasProxyAuthentication(const wchar_t* hostName, int port);
    static bool GetProxyAuthentication(const wchar_t* hostName, int port, std::wstring& userName,
                                       std::wstring& password, AuthenticatorFunction authenticator);
    static bool SetProxyAuthentication(const wchar_t* hostName, int port, const wchar_t* userName,
                                       const wchar_t* password, AuthenticatorFunction authenticator);
    static bool HasProxyInfo();
    static bool ClearProxyInfo();

    // requests/MaintenanceRequests.cpp
    static bool IsCacheEnabled(int cacheType);
    static void EnableCache(int cacheType, bool enable);
    static bool IsCacheAvailable(int cacheType);
    static void InvalidateCache(int cacheType);
    static std::string GetClientInfoOrSessionState(bool clientInfo);
    static bool PingSSOServer(std::map<std::string, std::string>& info);
    static bool FreezeSSOServerProcess(AuthenticatorFunction authenticator);

    Tessaran::SSO::EventDispatcher events;
    std::atomic<HWND> parentWindow = nullptr;
    /// Start-up has run for this client.
    std::atomic<bool> initialized = false;
    /// Lives as long as the client, since the application frame holds only a plain pointer.
    Tessaran::StdUtil::Guarded<std::shared_ptr<Tessaran::WebServicesUI::IWebServicesRuntime>> runtime;

private:
    /// What the host has asked for, and every new server is asked again.
    struct Wishes {
        std::map<Server, Configuration> configurations;
        std::map<Server, UrlOverrides> urlOverrides;
        /// By `GetOAuth2TokenSpecHash`.
        std::map<std::wstring, Tessaran::WebServices::OAuth2TokenSpec> tokenSpecs;
        bool oauth2Enabled = false;
        /// OAuth2 was switched on or off as a whole.
        bool oauth2FlagSent = false;
        bool restoreLogin = false;
    };

    void ResendConfiguration();
    static bool SendSetConfiguration(const Configuration& configuration);
    static bool SendSetUrlOverrides(Server server, const UrlOverrides& overrides);
    static bool SendEnableOAuth2(bool enable, const Tessaran::WebServices::OAuth2TokenSpec* spec);

    bool DeliversEvents() const;
    bool MatchesConsumerKey(const std::wstring& consumerKey) const;
    bool ShowDialog(const char* name, Json::Value parameters, std::chrono::seconds timeout,
                    const char* activation);

    std::atomic<bool> shutDown_ = false;
    Tessaran::StdUtil::Guarded<Wishes> wishes_;
    /// One for each thread id, because hosts read them after the call, under no lock of ours.
    Tessaran::StdUtil::Guarded<std::map<DWORD, Configuration>> lastConfiguration_;
    AppModalStateWin modalState_;
};
