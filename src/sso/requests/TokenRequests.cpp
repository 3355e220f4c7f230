#include "sso/requests/Ask.h"
#include "webservices/WebServicesTypes.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

std::wstring SSOClientImp::GetAccessToken(bool waitToGetValidToken) {
    return Ask("GetAccessToken", {{"WaitToGetValidToken", waitToGetValidToken}},
               TimeoutFor(waitToGetValidToken))
        .Text("AccessToken");
}

bool SSOClientImp::IsTokenAvailable() {
    return Ask("IsTokenAvailable").Flag("IsTokenAvailable");
}

bool SSOClientImp::IsTokenExpired() {
    return Ask("IsTokenExpired").Flag("IsTokenExpired");
}

unsigned SSOClientImp::GetTokenExpiryDate() {
    return Ask("GetTokenExpiryDate").Date("TokenExpiryDate");
}

bool SSOClientImp::RefreshToken(bool waitToFinish) {
    return Ask("RefreshToken", {{"WaitToFinish", waitToFinish}}, TimeoutFor(waitToFinish)).result;
}

std::string SSOClientImp::GetLoginCookie() {
    const Reply reply = Ask("GetLoginCookie");
    return reply.body["LoginCookie"].asString();
}

std::wstring SSOClientImp::SignRequest(const std::wstring& url, const SignRequestParameter* params, int count,
                                       int httpMethod, int parsingMode, const wchar_t* encryptedConsumerKey,
                                       const wchar_t* encryptedConsumerSecret,
                                       AuthenticatorFunction authenticator) {
    if (url.empty()) return {};
    Json::Value parameters = JsonObject({{"Url", WideToUtf8(url)},
                                         {"HttpMethod", httpMethod},
                                         {"ParsingMode", parsingMode},
                                         {"EncryptedConsumerKey", WideToUtf8(encryptedConsumerKey)},
                                         {"EncryptedConsumerSecret", WideToUtf8(encryptedConsumerSecret)}});
    if (params) parameters["Params"] = ParamsToJson(params, count);
    return AskAs(authenticator, "SignRequest", parameters, kLongRequestTimeoutSeconds).Text("Signature");
}

std::wstring SSOClientImp::SignUrlForBrowser(const wchar_t* url, bool isEncoded,
                                             AuthenticatorFunction authenticator) {
    return AskAs(authenticator, "SignUrlForBrowser", {{"Url", WideToUtf8(url)}, {"IsEncoded", isEncoded}},
                 kLongRequestTimeoutSeconds)
        .Text("Signature");
}

std::wstring SSOClientImp::GetSignedExchangeUrlForBrowser(const wchar_t* productLine,
                                                          const wchar_t* release) {
    return Ask("GetSignedExchangeUrlForBrowser",
               {{"ProductLine", WideToUtf8(productLine)}, {"Release", WideToUtf8(release)}})
        .Text("SignedUrl");
}

std::wstring SSOClientImp::Encrypt(const std::wstring& text) {
    return Ask("Encrypt", {{"Text", WideToUtf8(text)}}).Text("EncryptedText");
}
