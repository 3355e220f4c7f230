#include "Account.h"

#include <Tessaran/SSOServicesPrivate.h>

#include "ipc/EventMessage.h"
#include "stdutil/Encodings.h"
#include "stdutil/JsonText.h"
#include "webservices/CryptorCalls.h"
#include "webservices/DefaultCryptor.h"

namespace StandIn {
namespace {

using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

// The first content of answers_, by request name. Not all of it is fixed: the targets of kSetters
// and IsOAuth2Enabled are overwritten by requests. An empty object accepts the request and has
// nothing to tell.
constexpr char kAlwaysTrueOfUs[] = R"({
    "GetServer": {"Server": 0},
    "IsOAuth2Enabled": {"IsOAuth2Enabled": false},
    "IsLoginInProgress": {"IsLoginInProgress": false},
    "GetConfiguration": {"WebServicesConfiguration": {}},
    "GetActiveOAuth2TokenRefreshRetrySchedule": {"RetrySchedule": {}},
    "GetSupportFileSearchPaths": {"Paths": ""},
    "GetCurrentConfigurationConsumerKey": {"ConsumerKey": "stand-in", "EncryptedConsumerSecret": ""},
    "GetLdapDomainKey": {"LdapDomainKey": "example"},
    "GetClientInfo": {"Server": "stand-in"},
    "GetSessionState": {"Connected": true},
    "GetLoginButtonMenu": {"LoginButtonMenu": {"Text": "Account", "IsVisible": true, "IsEnabled": true}},
    "InitiateLogin": {"Url": "https://sso.example/login", "LoginErrorEx": 0, "HttpCode": 200},
    "InitiateLogout": {"Url": "https://sso.example/logout", "LoginCookies": {"Cookies": []}},
    "RestoreLogin": {}, "ShowAccountSettings": {}, "ActivateLoginDialog": {}, "ActivateAccountSettingsDialog": {},
    "ExecuteApplicationFrameCommand": {}, "InvalidateCache": {}
})";

// While the user is logged out, these are answered with an empty body.
constexpr char kTrueWhileLoggedIn[] = R"({
    "IsLoggedIn": {"IsLoggedIn": true},
    "IsLoginValid": {"IsLoginValid": true},
    "IsLoginExpired": {"IsLoginExpired": false},
    "GetLoginExpiryDate": {"LoginExpiryDate": 4000000000},
    "GetLoginUserName": {"LoginUserName": "ada"},
    "GetUserId": {"UserId": "U-1815"},
    "GetUserEmail": {"UserEmail": "ada@example.com"},
    "GetUserFirstName": {"UserFirstName": "Ada"},
    "GetUserLastName": {"UserLastName": "Example"},
    "GetUserInfo": {"UserInfo": "<user name='ada'/>"},
    "GetLoginInfo": {"LoginInfo": "made-up-login-info"},
    "GetLoginCookie": {"LoginCookie": "made-up-cookie"},
    "GetAccessToken": {"AccessToken": "made-up-access-token"},
    "IsTokenAvailable": {"IsTokenAvailable": true},
    "IsTokenExpired": {"IsTokenExpired": false},
    "GetTokenExpiryDate": {"TokenExpiryDate": 4000000000},
    "IsOAuth2TokenAvailable": {"IsOAuth2TokenAvailable": true},
    "IsOAuth2TokenExpired": {"IsOAuth2TokenExpired": false},
    "GetOAuth2TokenExpiryDate": {"OAuth2TokenExpiryDate": 4000000000},
    "IsCacheAvailable": {"IsCacheAvailable": true},
    "GetServiceEntitlement": {"ServiceEntitlement": 0, "ServiceEntitlementXml": "<entitled/>"},
    "GetServiceEntitlementEx": {"ServiceEntitlementExXml": "<entitled/>"},
    "GetCloudStorageQuota": {"TotalQuota": 5000000000, "UsedQuota": 1000},
    "SignRequest": {"Signature": "made-up-signature"},
    "SignUrlForBrowser": {"Signature": "made-up-signature"},
    "GetSignedExchangeUrlForBrowser": {"SignedUrl": "https://sso.example/exchange?made-up"}
})";

// Requests whose parameters are, as they stand, the answer to another.
const std::map<std::string, std::string> kSetters{
    {"SetServer", "GetServer"},
    {"SetConfiguration", "GetConfiguration"},
    {"SetOAuth2TokenRefreshRetrySchedule", "GetActiveOAuth2TokenRefreshRetrySchedule"},
    {"SetSupportFileSearchPaths", "GetSupportFileSearchPaths"},
};

Json::Value Parsed(const char* text) {
    Json::Value value;
    TextToJson(text, value);
    return value;
}

// The token's text is the same for each request; only the spec is the caller's. Writing it with a
// cryptor puts it into the encrypted member, in the cipher that goes with the spec's type.
Json::Value EncryptedToken(const Json::Value& specification) {
    OAuth2TokenSpec spec;
    SSOServicesPrivate::JsonToOAuth2TokenSpec(specification, spec);
    OAuth2Token token;
    SSOServicesPrivate::Initialize(token, L"made-up-oauth2-token", spec);
    Json::Value json;
    SSOServicesPrivate::OAuth2TokenToJson(token, json, GetDefaultCryptor());
    return json;
}

// A host "proxy" with port 8080 becomes "proxy:8080". The port may come as a number or as text,
// and both give the same key.
std::string ProxyKey(const Json::Value& parameters) {
    return parameters["HostName"].asString() + ":" + parameters["Port"].asString();
}

}  // namespace

Account::Account(EventHub& events) : events_(events), answers_(Parsed(kAlwaysTrueOfUs)) {
    // Enters the user's requests with empty answers. Without this Handle would not find them
    // before the first login and would give nullopt.
    SetLoggedIn(false);
}

std::optional<Json::Value> Account::Handle(const std::string& name, const Json::Value& parameters,
                                           std::uint64_t host) {
    // Change and Compute take no lock and rely on this one. Events are published while it is held,
    // so they leave in the order of the changes.
    const std::lock_guard lock(mutex_);
    // Comes first, so a name in answers_ never reaches the steps below; a request that is to
    // change something must not be listed there.
    if (answers_.isMember(name)) return answers_[name];
    if (Change(name, parameters, host)) return Json::Value(Json::objectValue);
    return Compute(name, parameters);
}

bool Account::Change(const std::string& name, const Json::Value& parameters, std::uint64_t host) {
    if (const auto setter = kSetters.find(name); setter != kSetters.end()) {
        // SetServer with {"Server": 2} makes {"Server": 2} the next answer to GetServer. Of the
        // setters, only this one raises an event.
        answers_[setter->second] = parameters;
        if (name == "SetServer") Publish("ServerChanged");
    } else if (name == "Login" || name == "CompleteLogin") {
        SetLoggedIn(true);
        Publish("LoggedIn");
    } else if (name == "Logout" || name == "CompleteLogout") {
        SetLoggedIn(false);
        // All three follow the change of state, so even at "AboutToLogout" the user's answers are
        // already empty.
        for (const char* event : {"AboutToLogout", "LoggingOut", "LoggedOut"}) Publish(event);
    } else if (name == "RefreshToken") {
        Publish("TokenRefreshed");
    } else if (name == "RefreshOAuth2Token") {
        Publish("OAuth2TokenRefreshed");
    } else if (name == "RaiseEvent") {
        // A negative id turns into a huge size_t and fails the range check. An id without a name
        // raises nothing, but the request still counts as handled.
        const size_t id = parameters["WebServicesEvent"].asInt();
        if (id < std::size(Tessaran::Ipc::kEventNames) && Tessaran::Ipc::kEventNames[id]) {
            // Unlike the other events, this one passes on the host that asked, as the one to leave
            // out.
            Publish(Tessaran::Ipc::kEventNames[id], host);
        }
    } else if (name == "EnableOAuth2") {
        // A request without "Enable" switches it on.
        answers_["IsOAuth2Enabled"]["IsOAuth2Enabled"] = parameters.get("Enable", true);
    } else if (name == "EnableCache") {
        caches_[parameters["CacheType"].asInt()] = parameters["Enable"].asBool();
    } else if (name == "SetUrlOverrides" || name == "ClearUrlOverrides") {
        // A clear request without "UrlOverrides" stores null here, which is also what a server
        // with no overrides gives.
        urlOverrides_[parameters["Server"].asString()] = parameters["UrlOverrides"];
    } else if (name == "SetProxyAuthentication") {
        proxies_[ProxyKey(parameters)] = parameters;
    } else if (name == "ClearProxyInfo") {
        proxies_.clear();
    } else {
        // Tells Handle that the name is no change, so that Compute gets its turn.
        return false;
    }
    return true;
}

std::optional<Json::Value> Account::Compute(const std::string& name, const Json::Value& parameters) {
    if (name == "GetUrl") {
        // UrlKey wins over UrlCode; a code of 12 just ends the address in "12".
        return JsonObject(
            {{"Url", "https://sso.example/" + parameters.get("UrlKey", parameters["UrlCode"]).asString()}});
    }
    if (name == "GetUrlOverrides") {
        return JsonObject({{"UrlOverrides", urlOverrides_[parameters["Server"].asString()]}});
    }
    if (name == "IsCacheEnabled") {
        return JsonObject({{"IsCacheEnabled", caches_[parameters["CacheType"].asInt()]}});
    }
    if (name == "HasProxyInfo") return JsonObject({{"HasProxyInfo", !proxies_.empty()}});
    if (name == "HasProxyAuthentication") {
        return JsonObject({{"HasProxyAuthentication", proxies_.contains(ProxyKey(parameters))}});
    }
    // The answer is the stored request as it came. For an unknown proxy the condition fails, and
    // the request ends in nullopt.
    if (name == "GetProxyAuthentication" && proxies_.contains(ProxyKey(parameters))) {
        return proxies_[ProxyKey(parameters)];
    }
    // Being logged in is not kept on its own: the answer to IsLoggedIn is an empty object while
    // the user is out. This request then gives nullopt, where the other user queries give an empty
    // body.
    if (name == "GetOAuth2AccessToken" && !answers_["IsLoggedIn"].empty()) {
        return JsonObject({{"OAuth2Token", EncryptedToken(parameters["OAuth2TokenSpec"])}});
    }
    if (name == "Encrypt") {
        // 256 bytes are ample for a cipher text of 128. A text of 118 bytes or more is too long
        // for the key with its padding, so there is no cipher and the result is nullopt.
        const auto cipher =
            Transform(*GetDefaultCryptor(), &IRsaCryptor::RsaEncrypt, parameters["Text"].asString(), 256);
        if (cipher) return JsonObject({{"EncryptedText", Base64Encode(*cipher)}});
    }
    return std::nullopt;
}

void Account::SetLoggedIn(bool loggedIn) {
    const Json::Value user = Parsed(kTrueWhileLoggedIn);
    // The names stay in answers_ either way and only their values change, so Handle finds them in
    // both states.
    for (const std::string& name : user.getMemberNames()) {
        answers_[name] = loggedIn ? user[name] : Json::objectValue;
    }
}

void Account::Publish(const std::string& name, std::uint64_t exceptHost) {
    // An event is a small JSON object with its name under MessageId, the same key that names
    // requests in the journal.
    events_.Publish(JsonToText(JsonObject({{"MessageId", name}})), exceptHost);
}

}  // namespace StandIn
