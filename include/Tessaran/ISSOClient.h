#pragma once

#include <cstdint>

#include <Tessaran/AuthenticatorFunction.h>
#include <Tessaran/Observers.h>
#include <Tessaran/WebServicesConfiguration.h>
#include <Tessaran/WebServicesTypes.h>

// <windows.h> makes a macro of this name; see the end of the class.
#pragma push_macro("GetUserName")
#undef GetUserName

namespace Tessaran::SSOServices {

/// Who is logged in, and the tokens, signatures and URLs that go with it.
///
/// Callable from any thread. Unless it says otherwise, each operation is one request to the server,
/// and blocks for up to 15 s, or for the time given in brackets. On top of that can come the start of a
/// server that is not running, a handshake, and after a time-out the check of a hung server and a
/// second try.
///
/// Texts follow the rules of <Tessaran/TsSSOClient.h>. Token specifications, tokens and cookie jars
/// travel as JSON text, which `SSOServicesPrivate` converts.
class ISSOClient {
public:
    using Server = WebServices::Server;

    virtual ~ISSOClient() = default;

    /// The server's configuration, or an empty one on failure. The object stays the client's, and the
    /// same thread's next call overwrites it.
    virtual const WebServices::WebServicesConfiguration& GetConfiguration() = 0;
    /// Also keeps a copy for each environment, which every later server is given.
    virtual bool SetConfiguration(const WebServices::WebServicesConfiguration& configuration) = 0;

    /// The empty text. No request.
    virtual int Reserved3(wchar_t* buffer, int size) = 0;

    /// The server's entitlement code, or 4 on failure. With code 0, also XML to `delete[]`. [30 s]
    virtual int GetServiceEntitlement(const wchar_t* serviceName, wchar_t** entitlementXml) = 0;
    virtual int GetServiceEntitlement(const wchar_t* serviceName) = 0;
    /// XML to `delete[]`, about all services or about one. [30 s]
    virtual bool GetServiceEntitlementEx(wchar_t** entitlementXml) = 0;
    virtual bool GetServiceEntitlementEx(const wchar_t* serviceName, wchar_t** entitlementXml) = 0;

    /// Where the server keeps the login state. No request.
    virtual int GetLoginStateFilePath(wchar_t* buffer, int size) = 0;

    /// The user who is logged in; the first two are the same. [30 s]
    virtual int GetLoginUserName(wchar_t* buffer, int size) = 0;
    virtual int GetUserName(wchar_t* buffer, int size) = 0;
    virtual int GetUserId(wchar_t* buffer, int size) = 0;
    virtual int GetUserEmail(wchar_t* buffer, int size) = 0;
    virtual int GetUserFirstName(wchar_t* buffer, int size) = 0;
    virtual int GetUserLastName(wchar_t* buffer, int size) = 0;
    /// A text to `delete[]`; false and null when there is none. [30 s]
    virtual bool GetUserInfo(wchar_t** userInfo) = 0;

    virtual bool IsTokenAvailable() = 0;
    /// The access token, cut like any text when the buffer is too small. [30 s when waiting]
    virtual int GetAccessToken(wchar_t* buffer, int size, bool waitToGetValidToken) = 0;
    virtual int GetAccessToken(wchar_t* buffer, int size) = 0;

    /// The server's caches; the type codes are its own.
    virtual bool IsCacheEnabled(int cacheType) = 0;
    virtual void EnableCache(int cacheType, bool enable) = 0;
    virtual bool IsCacheAvailable(int cacheType) = 0;
    virtual void InvalidateCache(int cacheType) = 0;

    /// The cookie's bytes, without a terminator, to `delete[]`. Gives their number.
    virtual unsigned int GetLoginCookie(char** loginCookie) = 0;

    /// The state of the login and of the access token. Dates are in the server's unit.
    virtual bool IsLoggedIn() = 0;
    virtual unsigned int GetTokenExpiryDate() = 0;
    virtual bool IsTokenExpired() = 0;
    virtual unsigned int GetLoginExpiryDate() = 0;
    virtual bool IsLoginExpired() = 0;
    virtual bool IsLoginValid() = 0;
    /// [30 s when waiting]
    virtual bool RefreshToken(bool waitToFinish) = 0;

    /// The signature of a web-service request, to `delete[]`; null on failure. [30 s]
    virtual wchar_t* SignRequest(const wchar_t* url, const WebServices::SignRequestParameter* parameters,
                                 int parameterCount, int httpMethod, int parsingMode,
                                 const wchar_t* encryptedConsumerKey, const wchar_t* encryptedConsumerSecret,
                                 AuthenticatorFunction authenticator) = 0;
    /// Signs `url` for opening in a browser: a text to `delete[]`, or null on failure. [30 s]
    virtual wchar_t* SignUrlForBrowser(const wchar_t* url, bool isEncoded,
                                       AuthenticatorFunction authenticator) = 0;

    /// The environment; Production also on failure.
    virtual Server GetServer() = 0;
    virtual bool SetServer(Server server) = 0;

    /// The service URL with one of the server's codes.
    virtual int GetUrl(int urlCode, wchar_t* buffer, int size) = 0;
    /// Both are 0 when there is no answer. [30 s]
    virtual bool GetCloudStorageQuota(std::int64_t* totalQuota, std::int64_t* usedQuota) = 0;

    /// Begins a login in the host's own browser, and gives the URL to open. Without an answer the two
    /// codes stay as they were; without a buffer they are 1 and 0. [30 s]
    virtual bool InitiateLogin(const wchar_t* domainKey, wchar_t* urlBuffer, int size, int* loginErrorEx,
                               int* httpCode) = 0;
    /// The older forms. `loginError` is 0 for none, 1 for the extended codes 3 and 4, and else 2.
    virtual bool InitiateLogin(const wchar_t* domainKey, const void* ignored, wchar_t* urlBuffer, int size,
                               int* loginError, int* httpCode) = 0;
    virtual bool InitiateLogin(wchar_t* urlBuffer, int size, int* loginError, int* httpCode) = 0;
    virtual bool InitiateLogin(wchar_t* urlBuffer, int size) = 0;
    /// Ends that login, with the jar of the cookies that the browser received or without. [30 s]
    virtual bool CompleteLogin(const char* loginCookiesJson) = 0;
    virtual bool CompleteLogin() = 0;
    /// Has the server take up its stored login; every later server is asked as well.
    virtual bool RestoreLogin() = 0;
    /// [60 s]
    virtual bool Logout() = 0;

    /// The observer stays the host's. Adding it twice, or adding null, does nothing. No request.
    virtual void AddObserver(WebServices::IWebServicesObserver* observer) = 0;
    virtual void RemoveObserver(WebServices::IWebServicesObserver* observer) = 0;

    /// Two empty texts; false when a buffer is null. No request.
    virtual bool Reserved47(wchar_t* buffer1, int size1, wchar_t* buffer2, int size2) = 0;
    /// Does nothing.
    virtual void Reserved48(const wchar_t*, const wchar_t*) = 0;

    /// The credentials that the server keeps for a proxy. The getter needs both buffers, and cuts to fit.
    virtual bool HasProxyAuthentication(const wchar_t* hostName, int port) = 0;
    virtual bool GetProxyAuthentication(const wchar_t* hostName, int port, wchar_t* userName,
                                        int userNameSize, wchar_t* password, int passwordSize,
                                        AuthenticatorFunction authenticator) = 0;
    virtual bool SetProxyAuthentication(const wchar_t* hostName, int port, const wchar_t* userName,
                                        const wchar_t* password, AuthenticatorFunction authenticator) = 0;
    /// False. No request.
    virtual bool Reserved52() = 0;
    virtual bool HasProxyInfo() = 0;
    virtual bool ClearProxyInfo() = 0;

    virtual bool IsOAuth2Enabled() = 0;
    /// Switches OAuth2 on for one kind of token, or on or off as a whole. Once a configuration is
    /// set, every later server is told the same.
    virtual bool EnableOAuth2(const char* oauth2TokenSpecJson) = 0;
    virtual bool EnableOAuth2(bool enable) = 0;
    /// The token as JSON text, to `delete[]`. [30 s when querying]
    virtual bool GetOAuth2AccessToken(const char* oauth2TokenSpecJson, char** oauth2TokenJson,
                                      AuthenticatorFunction authenticator, bool queryIfNotAvailable) = 0;
    /// The older form, for the default token of type RT. Too small a buffer is emptied and gives 0.
    virtual int GetOAuth2AccessToken(wchar_t* buffer, int size, AuthenticatorFunction authenticator,
                                     bool queryIfNotAvailable) = 0;
    /// These are about the specified token, or about the default one. [30 s when waiting]
    virtual bool RefreshOAuth2Token(const char* oauth2TokenSpecJson, bool waitToFinish) = 0;
    virtual bool RefreshOAuth2Token(bool waitToFinish) = 0;
    virtual bool IsOAuth2TokenExpired(const char* oauth2TokenSpecJson) = 0;
    virtual bool IsOAuth2TokenExpired() = 0;
    virtual unsigned int GetOAuth2TokenExpiryDate(const char* oauth2TokenSpecJson) = 0;
    virtual unsigned int GetOAuth2TokenExpiryDate() = 0;
    virtual bool IsOAuth2TokenAvailable(const char* oauth2TokenSpecJson) = 0;
    virtual bool IsOAuth2TokenAvailable() = 0;

    /// False. No request.
    virtual bool Reserved68() = 0;
    virtual int GetLdapDomainKey(wchar_t* buffer, int size) = 0;

    /// For hosts without a message loop: looks after the link to the server, which can block, and
    /// delivers the waiting events on this thread. True when there was one.
    virtual bool ProcessEvents() = 0;
    /// Whether an event is waiting. No request.
    virtual bool HasPendingEvents() = 0;

    virtual bool DisableOAuth2() = 0;

    /// Begins a logout in the host's own browser: gives the URL to open, and the jar of the cookies to
    /// set as JSON text, to `delete[]`. [30 s]
    virtual bool InitiateLogout(wchar_t* urlBuffer, int size, char** loginCookiesJson,
                                AuthenticatorFunction authenticator) = 0;
    virtual bool CompleteLogout() = 0;

    /// What a call of `GetUserName` turns into where <windows.h> is included.
    int GetUserNameA(wchar_t* buffer, int size) { return GetUserName(buffer, size); }
    int GetUserNameW(wchar_t* buffer, int size) { return GetUserName(buffer, size); }
};

}  // namespace Tessaran::SSOServices

#pragma pop_macro("GetUserName")
