#include "logging/ExceptionBarrier.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"
#include "stdutil/Text.h"
#include "webservices/WebServicesConfigurationImp.h"

namespace Tessaran::WebServices {
namespace {

using namespace StdUtil;
using Imp = WebServicesConfigurationImp;

constexpr std::pair<const char*, std::wstring Imp::*> kTextFields[] = {
    {"encryptedConsumerKey", &Imp::ConsumerKey},
    {"encryptedConsumerSecret", &Imp::ConsumerSecret},
    {"serialNumber", &Imp::SerialNumber},
    {"productLineCode", &Imp::ProductLineCode},
    {"kpvRelease", &Imp::KPVRelease},
    {"kpvMaster", &Imp::KPVMaster},
    {"kpvBuild", &Imp::KPVBuild},
    {"featureName", &Imp::FeatureName},
    {"featureVersion", &Imp::FeatureVersion},
    {"encryptedOAuth2ConsumerKey", &Imp::OAuth2ConsumerKey},
    {"encryptedOAuth2ConsumerSecret", &Imp::OAuth2ConsumerSecret},
    {"oauth2AccessTokenScope", &Imp::OAuth2AccessTokenScope},
};

}  // namespace

Json::Value WebServicesConfigurationToJson(const WebServicesConfiguration& configuration) {
    Json::Value out;
    out["server"] = configuration.GetServer();
    for (const auto& [key, field] : kTextFields) out[key] = WideToUtf8(Imp::Of(configuration).*field);
    return out;
}

bool JsonToWebServicesConfiguration(const Json::Value& in, WebServicesConfiguration& configuration) {
    return Log::Shielded([&] {
        Imp read;
        read.server = static_cast<Server>(in["server"].asInt());
        for (const auto& [key, field] : kTextFields) read.*field = AsWide(in[key]);
        Imp::Of(configuration) = std::move(read);
        return true;
    });
}

WebServicesConfiguration::WebServicesConfiguration() : imp_(std::make_unique<Imp>()) {}

WebServicesConfiguration::WebServicesConfiguration(const WebServicesConfiguration& other)
    : imp_(std::make_unique<Imp>(*other.imp_)) {}

WebServicesConfiguration::~WebServicesConfiguration() = default;

WebServicesConfiguration& WebServicesConfiguration::operator=(const WebServicesConfiguration& other) {
    *imp_ = *other.imp_;
    return *this;
}

Server WebServicesConfiguration::GetServer() const {
    return imp_->server;
}

void WebServicesConfiguration::SetServer(Server server) {
    imp_->server = server;
}

int WebServicesConfiguration::GetConsumerKey(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->ConsumerKey, buffer, size);
}

void WebServicesConfiguration::SetConsumerKey(const wchar_t* text) {
    imp_->ConsumerKey = TextOrEmpty(text);
}

int WebServicesConfiguration::GetConsumerSecret(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->ConsumerSecret, buffer, size);
}

void WebServicesConfiguration::SetConsumerSecret(const wchar_t* text) {
    imp_->ConsumerSecret = TextOrEmpty(text);
}

int WebServicesConfiguration::GetSerialNumber(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->SerialNumber, buffer, size);
}

void WebServicesConfiguration::SetSerialNumber(const wchar_t* text) {
    imp_->SerialNumber = TextOrEmpty(text);
}

int WebServicesConfiguration::GetProductLineCode(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->ProductLineCode, buffer, size);
}

void WebServicesConfiguration::SetProductLineCode(const wchar_t* text) {
    imp_->ProductLineCode = TextOrEmpty(text);
}

int WebServicesConfiguration::GetKPVRelease(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->KPVRelease, buffer, size);
}

void WebServicesConfiguration::SetKPVRelease(const wchar_t* text) {
    imp_->KPVRelease = TextOrEmpty(text);
}

int WebServicesConfiguration::GetKPVMaster(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->KPVMaster, buffer, size);
}

void WebServicesConfiguration::SetKPVMaster(const wchar_t* text) {
    imp_->KPVMaster = TextOrEmpty(text);
}

int WebServicesConfiguration::GetKPVBuild(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->KPVBuild, buffer, size);
}

void WebServicesConfiguration::SetKPVBuild(const wchar_t* text) {
    imp_->KPVBuild = TextOrEmpty(text);
}

int WebServicesConfiguration::GetFeatureName(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->FeatureName, buffer, size);
}

void WebServicesConfiguration::SetFeatureName(const wchar_t* text) {
    imp_->FeatureName = TextOrEmpty(text);
}

int WebServicesConfiguration::GetFeatureVersion(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->FeatureVersion, buffer, size);
}

void WebServicesConfiguration::SetFeatureVersion(const wchar_t* text) {
    imp_->FeatureVersion = TextOrEmpty(text);
}

int WebServicesConfiguration::GetOAuth2ConsumerKey(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->OAuth2ConsumerKey, buffer, size);
}

void WebServicesConfiguration::SetOAuth2ConsumerKey(const wchar_t* text) {
    imp_->OAuth2ConsumerKey = TextOrEmpty(text);
}

int WebServicesConfiguration::GetOAuth2ConsumerSecret(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->OAuth2ConsumerSecret, buffer, size);
}

void WebServicesConfiguration::SetOAuth2ConsumerSecret(const wchar_t* text) {
    imp_->OAuth2ConsumerSecret = TextOrEmpty(text);
}

int WebServicesConfiguration::GetOAuth2AccessTokenScope(wchar_t* buffer, int size) const {
    return CopyToHost(imp_->OAuth2AccessTokenScope, buffer, size);
}

void WebServicesConfiguration::SetOAuth2AccessTokenScope(const wchar_t* text) {
    imp_->OAuth2AccessTokenScope = TextOrEmpty(text);
}

int WebServicesConfiguration::GetQVRUserId(wchar_t* buffer, int size) const {
    return CopyToHost(L"", buffer, size);
}

void WebServicesConfiguration::SetQVRUserId(const wchar_t* /*text*/) {}

}  // namespace Tessaran::WebServices
