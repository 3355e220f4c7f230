#include "webservices/NetworkCookieImp.h"

namespace Tessaran::WebServices {

NetworkCookieJar::NetworkCookieJar() : imp_(std::make_unique<NetworkCookieJarImp>()) {}

NetworkCookieJar::~NetworkCookieJar() = default;

bool NetworkCookieJar::AddCookie(const NetworkCookie& cookie) {
    imp_->cookies.push_back(cookie);
    return true;
}

int NetworkCookieJar::GetCookieCount() const {
    return static_cast<int>(imp_->cookies.size());
}

NetworkCookie NetworkCookieJar::GetCookie(int index) const {
    return index >= 0 && index < GetCookieCount() ? imp_->cookies[index] : NetworkCookie();
}

void NetworkCookieJar::DeleteAll() {
    imp_->cookies.clear();
}

bool NetworkCookieJarImp::FromJson(const Json::Value& json) {
    if (json.isNull()) return false;
    std::vector<NetworkCookie> read;
    for (const Json::Value& element : json["Cookies"]) {
        NetworkCookieImp::Of(read.emplace_back()).FromJson(element);
    }
    cookies = std::move(read);
    return true;
}

void NetworkCookieJarImp::ToJson(Json::Value& json) const {
    Json::Value& list = json["Cookies"] = Json::arrayValue;
    for (const NetworkCookie& cookie : cookies) {
        NetworkCookieImp::Of(cookie).ToJson(list.append(Json::Value()));
    }
}

}  // namespace Tessaran::WebServices
