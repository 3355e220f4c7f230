// The text and JSON forms of the plain types in <Tessaran/WebServicesTypes.h>.
#pragma once

#include <string>

#include <Tessaran/WebServicesTypes.h>
#include <json/value.h>

namespace Tessaran::WebServices {

inline constexpr auto kUnknownServer = static_cast<Server>(-1);

std::wstring ServerToString(Server server);
Server ServerFromString(const std::wstring& text);

/// Servers expect null, not an empty array, for no steps and for no parameters.
Json::Value RetryScheduleToJson(const OAuth2TokenRefreshRetrySchedule& schedule);
Json::Value ParamsToJson(const SignRequestParameter* params, int count);

/// Throws for a member of the wrong type.
OAuth2TokenRefreshRetrySchedule JsonToRetrySchedule(const Json::Value& json);

}  // namespace Tessaran::WebServices
