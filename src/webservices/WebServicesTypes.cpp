#include "webservices/WebServicesTypes.h"

#include "stdutil/JsonText.h"

namespace Tessaran::WebServices {
namespace {

using StdUtil::JsonObject;

// The first name of each environment is the one that is written.
constexpr std::pair<Server, const wchar_t*> kServerNames[] = {
    {Production, L"Production"},   {Production, L"ProductionServer"},   {Production, L"Prod"},
    {Staging, L"Staging"},         {Staging, L"StagingServer"},         {Staging, L"Stg"},
    {Development, L"Development"}, {Development, L"DevelopmentServer"}, {Development, L"Dev"},
};

std::string HostBytes(const char* bytes, std::int32_t length) {
    return bytes && length > 0 ? std::string(bytes, length) : std::string();
}

}  // namespace

std::wstring ServerToString(Server server) {
    for (const auto& [value, name] : kServerNames) {
        if (value == server) return name;
    }
    return L"Unknown";
}

Server ServerFromString(const std::wstring& text) {
    for (const auto& [value, name] : kServerNames) {
        if (_wcsicmp(text.c_str(), name) == 0) return value;
    }
    return kUnknownServer;
}

Json::Value RetryScheduleToJson(const OAuth2TokenRefreshRetrySchedule& schedule) {
    Json::Value steps;
    for (const OAuth2TokenRefreshRetryStep& step : schedule.retrySteps) {
        steps.append(JsonObject({{"maxPeriod", step.maxPeriod}, {"interval", step.interval}}));
    }
    return JsonObject({{"maxRetryPeriod", schedule.maxRetryPeriod}, {"RetrySteps", steps}});
}

OAuth2TokenRefreshRetrySchedule JsonToRetrySchedule(const Json::Value& json) {
    OAuth2TokenRefreshRetrySchedule schedule;
    schedule.maxRetryPeriod = json["maxRetryPeriod"].asInt64();
    const Json::Value& steps = json["RetrySteps"];
    for (Json::ArrayIndex i = 0; i < steps.size(); ++i) {
        schedule.retrySteps.push_back({steps[i]["maxPeriod"].asInt64(), steps[i]["interval"].asInt64()});
    }
    return schedule;
}

Json::Value ParamsToJson(const SignRequestParameter* params, int count) {
    Json::Value list;
    for (int i = 0; params && i < count; ++i) {
        list.append(JsonObject({{"Name", HostBytes(params[i].name, params[i].nameLength)},
                                {"Value", HostBytes(params[i].value, params[i].valueLength)}}));
    }
    return list;
}

}  // namespace Tessaran::WebServices
