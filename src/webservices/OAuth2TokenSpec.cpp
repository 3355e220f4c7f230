#include <algorithm>

#include <boost/algorithm/string/trim.hpp>

#include "stdutil/Encodings.h"
#include "stdutil/Format.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"
#include "webservices/OAuth2TokenImp.h"

namespace Tessaran::WebServices {

using namespace StdUtil;

OAuth2TokenSpec::OAuth2TokenSpec() : imp_(std::make_unique<OAuth2TokenSpecImp>()) {}

OAuth2TokenSpec::OAuth2TokenSpec(OAuth2TokenType type, const wchar_t* scope) : OAuth2TokenSpec() {
    SetType(type);
    SetScope(scope);
}

OAuth2TokenSpec::OAuth2TokenSpec(const OAuth2TokenSpec& other)
    : imp_(std::make_unique<OAuth2TokenSpecImp>(*other.imp_)) {}

OAuth2TokenSpec::~OAuth2TokenSpec() = default;

OAuth2TokenSpec& OAuth2TokenSpec::operator=(const OAuth2TokenSpec& other) {
    *imp_ = *other.imp_;
    return *this;
}

bool OAuth2TokenSpec::operator==(const OAuth2TokenSpec& other) const {
    return imp_->legacy == other.imp_->legacy && imp_->type == other.imp_->type &&
           _wcsicmp(imp_->scope.c_str(), other.imp_->scope.c_str()) == 0;
}

bool OAuth2TokenSpec::operator!=(const OAuth2TokenSpec& other) const {
    return !(*this == other);
}

OAuth2TokenType OAuth2TokenSpec::GetType() const {
    return imp_->type;
}

bool OAuth2TokenSpec::SetType(OAuth2TokenType type) {
    imp_->type = type;
    return true;
}

int OAuth2TokenSpec::GetScope(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->scope, buffer, size);
}

bool OAuth2TokenSpec::SetScope(const wchar_t* scope) const {
    imp_->scope = NormalizeScope(TextOrEmpty(scope));
    return true;
}

bool OAuth2TokenSpecImp::FromJson(const Json::Value& json) {
    if (json.isNull()) return false;
    *this = {.legacy = json["legacy"].asBool(),
             .type = static_cast<OAuth2TokenType>(json["type"].asInt()),
             .scope = AsWide(json["scope"])};
    return true;
}

void OAuth2TokenSpecImp::ToJson(Json::Value& json) const {
    json["type"] = type;
    json["scope"] = WideToUtf8(scope);
    json["legacy"] = legacy;
}

std::wstring NormalizeScope(const std::wstring& scope) {
    std::vector<std::wstring> words = Split(scope, L" ");
    for (std::wstring& word : words) boost::trim(word);
    std::ranges::sort(words, [](const auto& a, const auto& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
    return Join(words, L" ");
}

std::string OAuth2TokenTypeToString(OAuth2TokenType type) {
    switch (type) {
        case Invalid: return "Invalid";
        case RT: return "RT";
        case JWT: return "JWT";
    }
    return "Unknown";
}

std::wstring GetOAuth2TokenSpecHash(const OAuth2TokenSpec& spec) {
    const auto& imp = OAuth2TokenSpecImp::Of(spec);
    const std::string text = Format("{%1%};{%2%}", OAuth2TokenTypeToString(imp.type), imp.scope);
    return std::to_wstring(Crc32(ToByteVector(text.c_str())));
}

}  // namespace Tessaran::WebServices
