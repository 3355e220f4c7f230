#pragma once

#include <string>

#include <Tessaran/IRsaCryptor.h>
#include <Tessaran/OAuth2Token.h>
#include <json/value.h>

namespace Tessaran::WebServices {

struct OAuth2TokenSpecImp {
    static OAuth2TokenSpecImp& Of(OAuth2TokenSpec& owner) { return *owner.imp_; }
    static const OAuth2TokenSpecImp& Of(const OAuth2TokenSpec& owner) { return *owner.imp_; }

    /// False for null. Throws for a member of the wrong type, and has then changed nothing.
    bool FromJson(const Json::Value& json);
    void ToJson(Json::Value& json) const;

    bool legacy = false;
    OAuth2TokenType type = RT;
    std::wstring scope;
};

struct OAuth2TokenImp {
    static OAuth2TokenImp& Of(OAuth2Token& owner) { return *owner.imp_; }
    static const OAuth2TokenImp& Of(const OAuth2Token& owner) { return *owner.imp_; }

    /// `cryptor` may be null. Throws for a malformed member, and has then changed nothing.
    bool FromJson(const Json::Value& json, IRsaCryptor* cryptor);
    bool ToJson(Json::Value& json, IRsaCryptor* cryptor) const;

    std::wstring token;
    OAuth2TokenSpec spec;
};

std::wstring NormalizeScope(const std::wstring& scope);
std::string OAuth2TokenTypeToString(OAuth2TokenType type);

/// The key under which a specification is kept: the same for equal type and scope.
std::wstring GetOAuth2TokenSpecHash(const OAuth2TokenSpec& spec);

}  // namespace Tessaran::WebServices
