#include <Tessaran/SSOServicesPrivate.h>

#include "sso/requests/Ask.h"
#include "stdutil/HostBuffers.h"
#include "webservices/NetworkCookieImp.h"

using namespace Tessaran::Log;
using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

namespace {

constexpr std::chrono::seconds kLogoutTimeoutSeconds{60};
constexpr char kUnreadableJar[] = "Failed to read json into NetworkCookieJar object: %1%";

}  // namespace

bool SSOClientImp::InitiateLogin(const wchar_t* domainKey, std::wstring& url, int* loginErrorEx,
                                 int* httpCode) {
    const Reply reply = AskLong("InitiateLogin", {{"DomainKey", WideToUtf8(domainKey)}});
    if (!reply.answered) return false;
    const int error = reply.Number("LoginErrorEx");
    const int status = reply.Number("HttpCode");
    url = reply.Text("Url");
    Store(loginErrorEx, error);
    Store(httpCode, status);
    return reply.result;
}

bool SSOClientImp::CompleteLogin(const char* cookieJarJson) {
    NetworkCookieJar jar;
    // The text holds login cookies, and so stays out of the log.
    if (!SSOServicesPrivate::JsonToNetworkCookieJar(cookieJarJson, jar)) LogError(kUnreadableJar, "");
    Json::Value cookies;
    NetworkCookieJarImp::Of(jar).ToJson(cookies);
    return AskLong("CompleteLogin", {{"LoginCookies", cookies}}).result;
}

bool SSOClientImp::CompleteLogin() {
    return AskLong("CompleteLogin").result;
}

bool SSOClientImp::RestoreLogin(bool forceReload) {
    wishes_.With([](Wishes& wishes) { wishes.restoreLogin = true; });
    return Ask("RestoreLogin", {{"ForceReload", forceReload}}).result;
}

bool SSOClientImp::IsLoginInProgress() {
    return Ask("IsLoginInProgress").Flag("IsLoginInProgress");
}

bool SSOClientImp::Logout() {
    return Ask("Logout", {}, kLogoutTimeoutSeconds).result;
}

bool SSOClientImp::InitiateLogout(std::wstring& url, std::string& loginCookiesJson,
                                  AuthenticatorFunction authenticator) {
    if (!AuthenticateCaller(authenticator, "InitiateLogout")) return false;
    const Reply reply = AskLong("InitiateLogout");
    if (!reply.answered) return false;
    url = reply.Text("Url");

    NetworkCookieJar jar;
    const Json::Value& cookies = reply.body["LoginCookies"];
    if (!cookies.isNull() && !SSOServicesPrivate::JsonToNetworkCookieJar(cookies, jar)) {
        // Under its key, which is what gets it masked whatever its shape.
        LogError(kUnreadableJar, MaskMessageForLog(JsonToText(JsonObject({{"LoginCookies", cookies}}))));
        return false;
    }
    if (SSOServicesPrivate::NetworkCookieJarToJson(jar, loginCookiesJson)) return true;
    LogError("Failed to write NetworkCookieJar as json");
    return false;
}

bool SSOClientImp::CompleteLogout() {
    return Ask("CompleteLogout").result;
}
