#include <Tessaran/SSOServicesPrivate.h>

#include "logging/ExceptionBarrier.h"
#include "stdutil/JsonText.h"
#include "webservices/NetworkCookieImp.h"
#include "webservices/OAuth2TokenImp.h"

using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;
using Tessaran::Log::Shielded;

namespace {

// Null, which every reader refuses, when `text` is not JSON.
Json::Value Parsed(const char* text) {
    return Shielded([&] {
        Json::Value json;
        return text && TextToJson(text, json) ? json : Json::Value();
    });
}

template <class Imp>
bool Write(const Imp& imp, Json::Value& json) {
    return Shielded([&] {
        imp.ToJson(json);
        return true;
    });
}

template <class Writer>
bool WriteText(std::string& text, Writer write) {
    text = Shielded([&] {
        Json::Value json;
        return write(json) ? JsonToText(json) : std::string();
    });
    return !text.empty();
}

}  // namespace

bool SSOServicesPrivate::JsonToOAuth2TokenSpec(const Json::Value& json, OAuth2TokenSpec& spec) {
    return Shielded([&] { return OAuth2TokenSpecImp::Of(spec).FromJson(json); });
}

bool SSOServicesPrivate::JsonToOAuth2TokenSpec(const char* text, OAuth2TokenSpec& spec) {
    return JsonToOAuth2TokenSpec(Parsed(text), spec);
}

bool SSOServicesPrivate::OAuth2TokenSpecToJson(const OAuth2TokenSpec& spec, Json::Value& json) {
    return Write(OAuth2TokenSpecImp::Of(spec), json);
}

bool SSOServicesPrivate::OAuth2TokenSpecToJson(const OAuth2TokenSpec& spec, std::string& text) {
    return WriteText(text, [&](Json::Value& json) { return OAuth2TokenSpecToJson(spec, json); });
}

void SSOServicesPrivate::Initialize(OAuth2Token& token, const std::wstring& text,
                                    const OAuth2TokenSpec& spec) {
    Shielded([&] { OAuth2TokenImp::Of(token) = {text, spec}; });
}

bool SSOServicesPrivate::JsonToOAuth2Token(const Json::Value& json, OAuth2Token& token,
                                           std::shared_ptr<IRsaCryptor> cryptor) {
    return Shielded([&] { return OAuth2TokenImp::Of(token).FromJson(json, cryptor.get()); });
}

bool SSOServicesPrivate::JsonToOAuth2Token(const char* text, OAuth2Token& token,
                                           std::shared_ptr<IRsaCryptor> cryptor) {
    return JsonToOAuth2Token(Parsed(text), token, std::move(cryptor));
}

bool SSOServicesPrivate::JsonToOAuth2Token(const Json::Value& json, OAuth2Token& token) {
    return JsonToOAuth2Token(json, token, nullptr);
}

bool SSOServicesPrivate::JsonToOAuth2Token(const char* text, OAuth2Token& token) {
    return JsonToOAuth2Token(text, token, nullptr);
}

bool SSOServicesPrivate::OAuth2TokenToJson(const OAuth2Token& token, Json::Value& json,
                                           std::shared_ptr<IRsaCryptor> cryptor) {
    return Shielded([&] { return OAuth2TokenImp::Of(token).ToJson(json, cryptor.get()); });
}

bool SSOServicesPrivate::OAuth2TokenToJson(const OAuth2Token& token, std::string& text,
                                           std::shared_ptr<IRsaCryptor> cryptor) {
    return WriteText(text, [&](Json::Value& json) { return OAuth2TokenToJson(token, json, cryptor); });
}

bool SSOServicesPrivate::OAuth2TokenToJson(const OAuth2Token& token, Json::Value& json) {
    return OAuth2TokenToJson(token, json, nullptr);
}

bool SSOServicesPrivate::OAuth2TokenToJson(const OAuth2Token& token, std::string& text) {
    return OAuth2TokenToJson(token, text, nullptr);
}

bool SSOServicesPrivate::JsonToNetworkCookie(const char* text, NetworkCookie& cookie) {
    return Shielded([&] { return NetworkCookieImp::Of(cookie).FromJson(Parsed(text)); });
}

bool SSOServicesPrivate::NetworkCookieToJson(const NetworkCookie& cookie, std::string& text) {
    return WriteText(text, [&](Json::Value& json) { return Write(NetworkCookieImp::Of(cookie), json); });
}

bool SSOServicesPrivate::JsonToNetworkCookieJar(const char* text, NetworkCookieJar& jar) {
    return JsonToNetworkCookieJar(Parsed(text), jar);
}

bool SSOServicesPrivate::JsonToNetworkCookieJar(const Json::Value& json, NetworkCookieJar& jar) {
    return Shielded([&] { return NetworkCookieJarImp::Of(jar).FromJson(json); });
}

bool SSOServicesPrivate::NetworkCookieJarToJson(const NetworkCookieJar& jar, std::string& text) {
    return WriteText(text, [&](Json::Value& json) { return NetworkCookieJarToJson(jar, json); });
}

bool SSOServicesPrivate::NetworkCookieJarToJson(const NetworkCookieJar& jar, Json::Value& json) {
    return Write(NetworkCookieJarImp::Of(jar), json);
}
