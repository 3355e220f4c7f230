#include "sso/requests/Ask.h"
#include "webservices/WebServicesConfigurationImp.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

const WebServicesConfiguration& SSOClientImp::GetConfiguration() {
    const Reply reply = Ask("GetConfiguration");
    Configuration fetched;
    if (!reply.result || !JsonToWebServicesConfiguration(reply.body["WebServicesConfiguration"], fetched)) {
        return EmptyConfiguration();
    }
    return *lastConfiguration_.With([&](auto& last) { return &(last[GetCurrentThreadId()] = fetched); });
}

const WebServicesConfiguration& SSOClientImp::EmptyConfiguration() {
    return ModuleWide<const Configuration>();
}

bool SSOClientImp::SetConfiguration(const Configuration& configuration) {
    wishes_.With([&](Wishes& wishes) { wishes.configurations[configuration.GetServer()] = configuration; });
    return SendSetConfiguration(configuration);
}

bool SSOClientImp::SendSetConfiguration(const Configuration& configuration) {
    return Ask("SetConfiguration",
               {{"WebServicesConfiguration", WebServicesConfigurationToJson(configuration)}})
        .result;
}

void SSOClientImp::GetCurrentConfigurationConsumerKey(std::wstring& consumerKey,
                                                      std::wstring& encryptedConsumerSecret) {
    consumerKey.clear();
    encryptedConsumerSecret.clear();
    const Reply reply = Ask("GetCurrentConfigurationConsumerKey");
    std::tie(consumerKey, encryptedConsumerSecret) =
        std::pair(reply.Text("ConsumerKey"), reply.Text("EncryptedConsumerSecret"));
}

Server SSOClientImp::GetServer() {
    return static_cast<Server>(Ask("GetServer").Number("Server"));
}

bool SSOClientImp::SetServer(Server server) {
    return Ask("SetServer", {{"Server", server}}).result;
}

std::wstring SSOClientImp::GetUrl(int urlCode) {
    return Ask("GetUrl", {{"UrlCode", urlCode}}).Text("Url");
}

std::wstring SSOClientImp::GetUrl(const std::wstring& urlKey) {
    return Ask("GetUrl", {{"UrlKey", WideToUtf8(urlKey)}}).Text("Url");
}

SSOClientImp::UrlOverrides SSOClientImp::GetUrlOverrides(Server server) {
    const Reply reply = Ask("GetUrlOverrides", {{"Server", server}});
    const Json::Value& urls = reply.body["UrlOverrides"];
    UrlOverrides overrides;
    for (const std::string& key : urls.getMemberNames()) overrides[Utf8ToWide(key)] = AsWide(urls[key]);
    return overrides;
}

bool SSOClientImp::SetUrlOverrides(Server server, const UrlOverrides& overrides) {
    wishes_.With([&](Wishes& wishes) { wishes.urlOverrides[server] = overrides; });
    return SendSetUrlOverrides(server, overrides);
}

bool SSOClientImp::SendSetUrlOverrides(Server server, const UrlOverrides& overrides) {
    Json::Value urls;
    for (const auto& [key, url] : overrides) urls[WideToUtf8(key)] = WideToUtf8(url);
    return Ask("SetUrlOverrides", {{"Server", server}, {"UrlOverrides", urls}}).answered;
}

bool SSOClientImp::ClearUrlOverrides(Server server) {
    wishes_.With([&](Wishes& wishes) { wishes.urlOverrides.erase(server); });
    return Ask("ClearUrlOverrides", {{"Server", server}}).answered;
}

std::wstring SSOClientImp::GetSupportFileSearchPaths() {
    return Ask("GetSupportFileSearchPaths").Text("Paths");
}

bool SSOClientImp::SetSupportFileSearchPaths(const std::wstring& paths) {
    return Ask("SetSupportFileSearchPaths", {{"Paths", WideToUtf8(paths)}}).result;
}
