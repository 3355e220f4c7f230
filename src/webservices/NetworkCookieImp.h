#pragma once

#include <string>
#include <vector>

#include <Tessaran/NetworkCookie.h>
#include <json/value.h>

namespace Tessaran::WebServices {

struct NetworkCookieImp {
    static NetworkCookieImp& Of(NetworkCookie& owner) { return *owner.imp_; }
    static const NetworkCookieImp& Of(const NetworkCookie& owner) { return *owner.imp_; }

    /// False for null. Throws for a member of the wrong type, and has then changed nothing.
    bool FromJson(const Json::Value& json);
    void ToJson(Json::Value& json) const;

    std::vector<char> name;
    std::vector<char> value;
    std::wstring domain;
    std::wstring path;
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expiryDate = 0;
};

struct NetworkCookieJarImp {
    static NetworkCookieJarImp& Of(NetworkCookieJar& owner) { return *owner.imp_; }
    static const NetworkCookieJarImp& Of(const NetworkCookieJar& owner) { return *owner.imp_; }

    /// As for a cookie.
    bool FromJson(const Json::Value& json);
    void ToJson(Json::Value& json) const;

    std::vector<NetworkCookie> cookies;
};

}  // namespace Tessaran::WebServices
