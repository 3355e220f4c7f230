#pragma once

#include <chrono>
#include <map>
#include <string>

#include <Tessaran/AuthenticatorFunction.h>
#include <Tessaran/WebServicesConfiguration.h>
#include <Tessaran/WebServicesTypes.h>

namespace Tessaran::SSOServices {

/// Further operations for Tessaran's own modules. Callable from any thread. Those that ask the server
/// block for up to 15 s, and work without an initialisation unless they say that they need one.
class ISSOClientPrivate {
public:
    using Server = WebServices::Server;
    using UrlOverrides = std::map<std::wstring, std::wstring>;

    virtual ~ISSOClientPrivate() = default;

    /// Asks the server; blocks for up to 30 s.
    virtual std::wstring GetLoginInfo(AuthenticatorFunction authenticator) = 0;
    /// The empty text.
    virtual std::wstring Reserved2() = 0;

    /// Asks the server for a service URL.
    virtual std::wstring GetUrl(std::wstring urlKey) = 0;
    virtual std::wstring GetUrl(int urlCode) = 0;
    /// The URLs, by key, that stand in for the usual ones of an environment. Setting and clearing need
    /// an initialisation; once a configuration is set, every later server is given the overrides too.
    virtual UrlOverrides GetUrlOverrides(Server server) = 0;
    virtual bool SetUrlOverrides(Server server, const UrlOverrides& overrides) = 0;
    virtual bool ClearUrlOverrides(Server server) = 0;

    /// "Production", "Staging", "Development" or "Unknown". An unknown name gives -1.
    virtual std::wstring ServerToString(Server server) = 0;
    virtual Server ServerFromString(std::wstring name) = 0;

    /// Has the server encrypt `text`.
    virtual std::wstring Encrypt(std::wstring text) = 0;
    /// Asks the server; both texts are empty on failure.
    virtual void GetCurrentConfigurationConsumerKey(std::wstring& consumerKey,
                                                    std::wstring& encryptedConsumerSecret) = 0;

    /// Paths under the user's local application data, with "/" as separator.
    virtual std::wstring GetWebServicesDataPath() = 0;
    virtual std::wstring GetLoginStateFilePath() = 0;
    virtual std::wstring GetWebServicesLogFilePath() = 0;

    /// The empty text.
    virtual std::wstring Reserved15(std::wstring) = 0;
    virtual std::wstring Reserved16(std::wstring) = 0;

    /// The server's schedule; an empty one on failure.
    virtual WebServices::OAuth2TokenRefreshRetrySchedule GetActiveOAuth2TokenRefreshRetrySchedule() = 0;
    virtual bool SetOAuth2TokenRefreshRetrySchedule(
        const WebServices::OAuth2TokenRefreshRetrySchedule& schedule) = 0;

    /// Where the server caches a user's login; empty for a name that would lead out of that folder.
    virtual std::wstring GetLoginStateCacheFilePath(std::wstring userName, Server server, bool local) = 0;
    virtual std::wstring GetLoginStateCacheFilePath(std::wstring userName, Server server) = 0;

    /// As in `ISSOClient`. Needs an initialisation.
    virtual bool RestoreLogin(bool forceReload) = 0;
    /// Calls this process's observers on this thread, and with `interProcess` first has the server tell
    /// the other hosts. docs/protocol.md lists the ids. Needs an initialisation.
    virtual void RaiseEvent(int eventId, bool interProcess) = 0;

    /// A null pointer gives the empty text or false. A failed read changes nothing.
    virtual std::string ConfigurationToJson(const WebServices::WebServicesConfiguration* configuration) = 0;
    virtual bool ConfigurationFromJson(WebServices::WebServicesConfiguration* configuration,
                                       const std::string& json) = 0;
    virtual bool AreConfigurationsEqual(const WebServices::WebServicesConfiguration* first,
                                        const WebServices::WebServicesConfiguration* second) = 0;

    /// The lock that all of the user's processes take around the login-state files. After waiting for
    /// 1 s, it is taken away from its holder. Unlocking frees it whoever holds it, and is always true.
    virtual bool LockLoginStateFile() = 0;
    virtual bool UnlockLoginStateFile() = 0;

    /// Adds what the server answers to `reply`.
    virtual bool PingSSOServer(std::map<std::string, std::string>& reply) = 0;
    /// The server's own report, as JSON text.
    virtual std::string GetClientInfo() = 0;
    /// Drops the events that have not been delivered yet.
    virtual void ClearPendingEvents() = 0;
    /// Asks the server to stop answering, for trying out the recovery.
    virtual bool FreezeSSOServerProcess(AuthenticatorFunction authenticator) = 0;

    /// When a request times out and the server has been silent for this long, it is pinged, and killed
    /// unless it answers. 120 s at first; less than 15 s is refused.
    virtual std::chrono::seconds GetPingTestThreshold() = 0;
    virtual bool SetPingTestThreshold(std::chrono::seconds threshold) = 0;

    /// The server's report on the session, as JSON text.
    virtual std::string GetSessionState() = 0;
};

}  // namespace Tessaran::SSOServices
