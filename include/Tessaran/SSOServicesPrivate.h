#pragma once

#include <memory>
#include <string>

#include <Tessaran/Export.h>
#include <Tessaran/IRsaCryptor.h>
#include <Tessaran/NetworkCookie.h>
#include <Tessaran/OAuth2Token.h>

namespace Json {
class Value;
}

/// Converts the value classes from and to their JSON forms, as UTF-8 text or as JsonCpp values.
/// Callable from any thread.
///
/// A reader takes a missing member as its default. It gives false, and leaves its target alone, for
/// a null, empty or malformed input. A writer adds its members to a value, and replaces a text.
class TSSSO_API SSOServicesPrivate {
public:
    using IRsaCryptor = Tessaran::WebServices::IRsaCryptor;
    using NetworkCookie = Tessaran::WebServices::NetworkCookie;
    using NetworkCookieJar = Tessaran::WebServices::NetworkCookieJar;
    using OAuth2Token = Tessaran::WebServices::OAuth2Token;
    using OAuth2TokenSpec = Tessaran::WebServices::OAuth2TokenSpec;

    /// {"type", "scope", "legacy"}. The scope is read as it stands, not normalised.
    static bool JsonToOAuth2TokenSpec(const Json::Value& json, OAuth2TokenSpec& spec);
    static bool JsonToOAuth2TokenSpec(const char* text, OAuth2TokenSpec& spec);
    static bool OAuth2TokenSpecToJson(const OAuth2TokenSpec& spec, Json::Value& json);
    static bool OAuth2TokenSpecToJson(const OAuth2TokenSpec& spec, std::string& text);

    /// Gives `token` its text and its specification.
    static void Initialize(OAuth2Token& token, const std::wstring& text, const OAuth2TokenSpec& spec);

    /// {"OAuth2TokenSpec", "OAuth2AccessToken"}, or with a cryptor "EncryptedOAuth2AccessToken" in
    /// place of the latter. Reading prefers the plain text. When only the decryption fails, or there
    /// is no cryptor for it, the result is false but the specification has been taken over.
    static bool JsonToOAuth2Token(const Json::Value& json, OAuth2Token& token,
                                  std::shared_ptr<IRsaCryptor> cryptor);
    static bool JsonToOAuth2Token(const char* text, OAuth2Token& token, std::shared_ptr<IRsaCryptor> cryptor);
    static bool JsonToOAuth2Token(const Json::Value& json, OAuth2Token& token);
    static bool JsonToOAuth2Token(const char* text, OAuth2Token& token);
    static bool OAuth2TokenToJson(const OAuth2Token& token, Json::Value& json,
                                  std::shared_ptr<IRsaCryptor> cryptor);
    static bool OAuth2TokenToJson(const OAuth2Token& token, std::string& text,
                                  std::shared_ptr<IRsaCryptor> cryptor);
    static bool OAuth2TokenToJson(const OAuth2Token& token, Json::Value& json);
    static bool OAuth2TokenToJson(const OAuth2Token& token, std::string& text);

    /// {"Name", "Value", "Domain", "Path", "IsSecure", "IsHttpOnly", "ExpiryDate"}. Bytes of a name or
    /// a value that are not UTF-8 do not survive, here or in a jar.
    static bool JsonToNetworkCookie(const char* text, NetworkCookie& cookie);
    static bool NetworkCookieToJson(const NetworkCookie& cookie, std::string& text);

    /// {"Cookies": [...]}. Reading replaces what the jar held.
    static bool JsonToNetworkCookieJar(const char* text, NetworkCookieJar& jar);
    static bool JsonToNetworkCookieJar(const Json::Value& json, NetworkCookieJar& jar);
    static bool NetworkCookieJarToJson(const NetworkCookieJar& jar, std::string& text);
    static bool NetworkCookieJarToJson(const NetworkCookieJar& jar, Json::Value& json);
};
