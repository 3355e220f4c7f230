#pragma once

#include <string>

#include <Tessaran/WebServicesConfiguration.h>
#include <json/value.h>

namespace Tessaran::WebServices {

struct WebServicesConfigurationImp {
    static WebServicesConfigurationImp& Of(WebServicesConfiguration& owner) { return *owner.imp_; }
    static const WebServicesConfigurationImp& Of(const WebServicesConfiguration& owner) {
        return *owner.imp_;
    }

    bool operator==(const WebServicesConfigurationImp&) const = default;

    Server server = Production;
    std::wstring ConsumerKey;
    std::wstring ConsumerSecret;
    std::wstring SerialNumber;
    std::wstring ProductLineCode;
    std::wstring KPVRelease;
    std::wstring KPVMaster;
    std::wstring KPVBuild;
    std::wstring FeatureName;
    std::wstring FeatureVersion;
    std::wstring OAuth2ConsumerKey;
    std::wstring OAuth2ConsumerSecret;
    std::wstring OAuth2AccessTokenScope;
};

Json::Value WebServicesConfigurationToJson(const WebServicesConfiguration& configuration);

/// A missing member resets its field. One of the wrong type gives false and changes nothing.
bool JsonToWebServicesConfiguration(const Json::Value& in, WebServicesConfiguration& configuration);

}  // namespace Tessaran::WebServices
