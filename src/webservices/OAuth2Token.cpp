#include "stdutil/Encodings.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"
#include "stdutil/Text.h"
#include "webservices/CryptorCalls.h"
#include "webservices/OAuth2TokenImp.h"

namespace Tessaran::WebServices {

using namespace StdUtil;

OAuth2Token::OAuth2Token() : imp_(std::make_unique<OAuth2TokenImp>()) {}

OAuth2Token::OAuth2Token(const OAuth2Token& other) : imp_(std::make_unique<OAuth2TokenImp>(*other.imp_)) {}

OAuth2Token::~OAuth2Token() = default;

OAuth2Token& OAuth2Token::operator=(const OAuth2Token& other) {
    *imp_ = *other.imp_;
    return *this;
}

bool OAuth2Token::operator==(const OAuth2Token& other) const {
    return imp_->token == other.imp_->token && imp_->spec == other.imp_->spec;
}

bool OAuth2Token::operator!=(const OAuth2Token& other) const {
    return !(*this == other);
}

bool OAuth2Token::IsValid() const {
    return !imp_->token.empty();
}

int OAuth2Token::GetTokenSize() const {
    return static_cast<int>(imp_->token.size());
}

const wchar_t* OAuth2Token::GetToken() const {
    return imp_->token.c_str();
}

int OAuth2Token::GetToken(wchar_t* buffer, int size) const {
    return CopyWholeToHost(imp_->token, buffer, size);
}

OAuth2TokenSpec OAuth2Token::GetSpec() const {
    return imp_->spec;
}

bool OAuth2TokenImp::FromJson(const Json::Value& json, IRsaCryptor* cryptor) {
    if (json.isNull()) return false;
    std::optional<std::string> text = json["OAuth2AccessToken"].asString();
    const std::string cipher = Base64Decode(json["EncryptedOAuth2AccessToken"].asString());
    OAuth2TokenSpecImp::Of(spec).FromJson(json["OAuth2TokenSpec"]);

    if (text->empty()) {
        if (!cryptor) return false;
        text = spec.GetType() == RT
                   ? Transform(*cryptor, &IRsaCryptor::RsaDecrypt, cipher, cryptor->GetKeySize() + 1)
                   : Transform(*cryptor, &IRsaCryptor::AesDecrypt, cipher, cipher.size());
    }
    if (text) token = Utf8ToWide(*text);
    return text.has_value();
}

bool OAuth2TokenImp::ToJson(Json::Value& json, IRsaCryptor* cryptor) const {
    const std::string text = WideToUtf8(token);
    if (cryptor) {
        constexpr size_t kAesPadding = 16;
        const auto cipher =
            spec.GetType() == RT
                ? Transform(*cryptor, &IRsaCryptor::RsaEncrypt, text, cryptor->GetKeySize() + 1)
                : Transform(*cryptor, &IRsaCryptor::AesEncrypt, text,
                            std::max(2 * text.size(), text.size() + kAesPadding));
        if (!cipher) return false;
        json["EncryptedOAuth2AccessToken"] = Base64Encode(*cipher);
    } else {
        json["OAuth2AccessToken"] = text;
    }
    OAuth2TokenSpecImp::Of(spec).ToJson(json["OAuth2TokenSpec"] = Json::Value());
    return true;
}

}  // namespace Tessaran::WebServices
