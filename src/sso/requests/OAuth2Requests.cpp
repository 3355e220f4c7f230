#include <Tessaran/SSOServicesPrivate.h>

#include "sso/requests/Ask.h"
#include "webservices/DefaultCryptor.h"
#include "webservices/OAuth2TokenImp.h"
#include "webservices/WebServicesTypes.h"

using namespace Tessaran::Log;
using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

namespace {

void LogUnreadableSpec(const char* text) {
    LogError("Failed to read json into OAuth2TokenSpec object: %1%", text);
}

// The server gets the host's specification as it parses, whatever it describes.
Json::Value WithSpec(const char* text, JsonMembers others = {}) {
    Json::Value parameters = JsonObject(others);
    if (!text || !*text) return parameters;
    if (Json::Value spec; TextToJson(text, spec)) {
        parameters["OAuth2TokenSpec"] = spec;
    } else {
        LogUnreadableSpec(text);
    }
    return parameters;
}

std::optional<OAuth2Token> FetchToken(const char* specText, SSOClientImp::AuthenticatorFunction authenticator,
                                      bool query) {
    constexpr char kName[] = "GetOAuth2AccessToken";
    // Before the specification is read, which can log it.
    if (!PassesGate(authenticator, kName)) return std::nullopt;
    const Reply reply = Ask(kName, WithSpec(specText, {{"QueryIfNotAvailable", query}, {"FormatVersion", 2}}),
                            TimeoutFor(query));
    if (!reply.answered) return std::nullopt;
    const Json::Value& received = reply.body["OAuth2Token"];
    if (OAuth2Token token; SSOServicesPrivate::JsonToOAuth2Token(received, token, GetDefaultCryptor())) {
        return token;
    }

    // Anything but the specification may be the token, in a shape that we did not expect.
    Json::Value harmless = received.isObject() ? Json::objectValue : Json::nullValue;
    if (received.isObject() && received.isMember("OAuth2TokenSpec")) {
        harmless["OAuth2TokenSpec"] = received["OAuth2TokenSpec"];
    }
    LogError("Failed to read json into OAuth2Token object: %1%", JsonToText(harmless));
    return std::nullopt;
}

}  // namespace

bool SSOClientImp::IsOAuth2Enabled() {
    return Ask("IsOAuth2Enabled").Flag("IsOAuth2Enabled");
}

bool SSOClientImp::EnableOAuth2(bool enable, const char* oauth2TokenSpecJson) {
    wishes_.With([&](Wishes& wishes) {
        wishes.oauth2Enabled = enable;
        if (!oauth2TokenSpecJson) wishes.oauth2FlagSent = true;
    });
    OAuth2TokenSpec spec;
    if (!SSOServicesPrivate::JsonToOAuth2TokenSpec(oauth2TokenSpecJson, spec)) {
        if (oauth2TokenSpecJson) LogUnreadableSpec(oauth2TokenSpecJson);
        return SendEnableOAuth2(enable, nullptr);
    }
    if (!SendEnableOAuth2(enable, &spec)) return false;
    wishes_.With([&](Wishes& wishes) {
        wishes.oauth2Enabled = true;
        wishes.tokenSpecs[GetOAuth2TokenSpecHash(spec)] = spec;
    });
    return true;
}

bool SSOClientImp::SendEnableOAuth2(bool enable, const OAuth2TokenSpec* spec) {
    Json::Value parameters;
    if (spec) {
        OAuth2TokenSpecImp::Of(*spec).ToJson(parameters["OAuth2TokenSpec"]);
    } else {
        parameters["Enable"] = enable;
    }
    return Ask("EnableOAuth2", parameters).result;
}

std::string SSOClientImp::GetOAuth2AccessToken(const char* oauth2TokenSpecJson,
                                               AuthenticatorFunction authenticator,
                                               bool queryIfNotAvailable) {
    const auto token = FetchToken(oauth2TokenSpecJson, authenticator, queryIfNotAvailable);
    std::string text;
    if (token && !SSOServicesPrivate::OAuth2TokenToJson(*token, text)) {
        LogError("Failed to write OAuth2Token object as json");
    }
    return text;
}

std::wstring SSOClientImp::GetOAuth2AccessToken(AuthenticatorFunction authenticator,
                                                bool queryIfNotAvailable) {
    const auto token = FetchToken(nullptr, authenticator, queryIfNotAvailable);
    if (!token) return {};
    if (token->GetSpec().GetType() == RT) return token->GetToken();
    LogError(
        "GetOAuth2AccessToken failed. Cannot use deprecated overload GetOAuth2AccessToken(wchar_t*,...) for "
        "new feature. This overload is supported only for legacy code. Use the new overload which returns "
        "OAuth2Token.");
    return {};
}

bool SSOClientImp::RefreshOAuth2Token(const char* oauth2TokenSpecJson, bool waitToFinish) {
    return Ask("RefreshOAuth2Token", WithSpec(oauth2TokenSpecJson, {{"WaitToFinish", waitToFinish}}),
               TimeoutFor(waitToFinish))
        .result;
}

bool SSOClientImp::IsOAuth2TokenExpired(const char* oauth2TokenSpecJson) {
    return Ask("IsOAuth2TokenExpired", WithSpec(oauth2TokenSpecJson)).Flag("IsOAuth2TokenExpired");
}

bool SSOClientImp::IsOAuth2TokenAvailable(const char* oauth2TokenSpecJson) {
    return Ask("IsOAuth2TokenAvailable", WithSpec(oauth2TokenSpecJson)).Flag("IsOAuth2TokenAvailable");
}

unsigned SSOClientImp::GetOAuth2TokenExpiryDate(const char* oauth2TokenSpecJson) {
    return Ask("GetOAuth2TokenExpiryDate", WithSpec(oauth2TokenSpecJson)).Date("OAuth2TokenExpiryDate");
}

SSOClientImp::RetrySchedule SSOClientImp::GetActiveOAuth2TokenRefreshRetrySchedule() {
    const Reply reply = Ask("GetActiveOAuth2TokenRefreshRetrySchedule");
    return JsonToRetrySchedule(reply.body["RetrySchedule"]);
}

bool SSOClientImp::SetOAuth2TokenRefreshRetrySchedule(const RetrySchedule& schedule) {
    return Ask("SetOAuth2TokenRefreshRetrySchedule", {{"RetrySchedule", RetryScheduleToJson(schedule)}})
        .result;
}
