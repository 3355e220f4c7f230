#pragma once

#include <string>

#include <json/value.h>

namespace Tessaran::Ipc {

/// Hosts and servers name events by these numbers.
enum class SSOEventId : int {
    Unknown = -1,
    AccountCreated = 0,
    LoggedIn = 1,
    LoginRestored = 2,
    LoggedOut = 3,
    TokenRefreshed = 4,
    AboutToLogout = 5,
    LoggingOut = 6,
    ServerChanged = 7,
    OAuth2TokenRefreshed = 8,
    TokenAcquired = 9,
    TokenAvailable = 10,
    OAuth2Enabled = 11,
    OAuth2Disabled = 12,
    OAuth2TokenAcquired = 13,
    OAuth2TokenAvailable = 14,
    OAuth2TokenDiscarded = 15,
    TokenQueryFailed = 16,
    OAuth2TokenQueryFailed = 17,
    Reconnected = 18,  ///< Raised by the client itself; it has no name on the wire.
    LoginDialogTimeoutInTsSSOServer = 19,
};

/// The name of each event on the wire, by its id.
inline constexpr const char* kEventNames[] = {
    "AccountCreated",
    "LoggedIn",
    "LoginRestored",
    "LoggedOut",
    "TokenRefreshed",
    "AboutToLogout",
    "LoggingOut",
    "ServerChanged",
    "OAuth2TokenRefreshed",
    "TokenAcquired",
    "TokenAvailable",
    "OAuth2Enabled",
    "OAuth2Disabled",
    "OAuth2TokenAcquired",
    "OAuth2TokenAvailable",
    "OAuth2TokenDiscarded",
    "TokenQueryFailed",
    "OAuth2TokenQueryFailed",
    nullptr,
    "LoginDialogTimeoutInTsSSOServer",
};

/// Ignores letter case.
SSOEventId EventNameToId(const std::string& name);

/// False when `text` is not a JSON object.
bool ParseEventMessage(const std::string& text, std::string& messageId, Json::Value& body);

}  // namespace Tessaran::Ipc
