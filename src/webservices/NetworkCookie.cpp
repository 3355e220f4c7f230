#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"
#include "stdutil/Text.h"
#include "webservices/NetworkCookieImp.h"

namespace Tessaran::WebServices {

using namespace StdUtil;

NetworkCookie::NetworkCookie() : imp_(std::make_unique<NetworkCookieImp>()) {}

NetworkCookie::NetworkCookie(const NetworkCookie& other)
    : imp_(std::make_unique<NetworkCookieImp>(*other.imp_)) {}

NetworkCookie::~NetworkCookie() = default;

NetworkCookie& NetworkCookie::operator=(const NetworkCookie& other) {
    *imp_ = *other.imp_;
    return *this;
}

int NetworkCookie::GetName(char* buffer, int size) const {
    return CopyToBuffer(imp_->name, buffer, size);
}

void NetworkCookie::SetName(const char* text) {
    imp_->name = ToByteVector(text);
}

int NetworkCookie::GetValue(char* buffer, int size) const {
    return CopyToBuffer(imp_->value, buffer, size);
}

void NetworkCookie::SetValue(const char* text) {
    imp_->value = ToByteVector(text);
}

int NetworkCookie::GetDomain(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->domain, buffer, size);
}

void NetworkCookie::SetDomain(const wchar_t* text) {
    imp_->domain = TextOrEmpty(text);
}

int NetworkCookie::GetPath(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->path, buffer, size);
}

void NetworkCookie::SetPath(const wchar_t* text) {
    imp_->path = TextOrEmpty(text);
}

bool NetworkCookie::IsSecure() const {
    return imp_->secure;
}

void NetworkCookie::SetSecure(bool secure) {
    imp_->secure = secure;
}

bool NetworkCookie::IsHttpOnly() const {
    return imp_->httpOnly;
}

void NetworkCookie::SetHttpOnly(bool httpOnly) {
    imp_->httpOnly = httpOnly;
}

std::int64_t NetworkCookie::GetExpiryDate() const {
    return imp_->expiryDate;
}

void NetworkCookie::SetExpiryDate(std::int64_t expiryDate) {
    imp_->expiryDate = expiryDate;
}

bool NetworkCookieImp::FromJson(const Json::Value& json) {
    if (json.isNull()) return false;
    const auto bytes = [&](const char* key) {
        const std::string text = json[key].asString();
        return std::vector<char>(text.begin(), text.end());
    };
    NetworkCookieImp read;
    read.name = bytes("Name");
    read.value = bytes("Value");
    read.domain = AsWide(json["Domain"]);
    read.path = AsWide(json["Path"]);
    read.secure = json["IsSecure"].asBool();
    read.httpOnly = json["IsHttpOnly"].asBool();
    read.expiryDate = json["ExpiryDate"].asInt64();
    *this = std::move(read);
    return true;
}

void NetworkCookieImp::ToJson(Json::Value& json) const {
    json["Name"] = std::string(name.begin(), name.end());
    json["Value"] = std::string(value.begin(), value.end());
    json["Domain"] = WideToUtf8(domain);
    json["Path"] = WideToUtf8(path);
    json["IsSecure"] = secure;
    json["IsHttpOnly"] = httpOnly;
    json["ExpiryDate"] = expiryDate;
}

}  // namespace Tessaran::WebServices
