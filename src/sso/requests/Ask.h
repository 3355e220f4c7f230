// The shape that all request operations share.
#pragma once

#include "logging/SSOClientLogger.h"
#include "sso/CallerAuthentication.h"
#include "sso/SSOClientImp.h"

namespace Tessaran::SSO {

/// A request's parameters: none, a list of members, or an object built beforehand.
struct Parameters {
    Parameters() = default;
    Parameters(StdUtil::JsonMembers members) : value(StdUtil::JsonObject(members)) {}
    Parameters(Json::Value object) : value(std::move(object)) {}

    Json::Value value;
};

inline Reply Ask(const char* name, const Parameters& parameters = {},
                 std::chrono::seconds timeout = kDefaultRequestTimeoutSeconds) {
    return SSOClientImp::Link()->SendRequest(name, parameters.value, timeout);
}

inline Reply AskLong(const char* name, const Parameters& parameters = {}) {
    return Ask(name, parameters, kLongRequestTimeoutSeconds);
}

/// The time-out of a request whose caller can ask the server to wait.
inline std::chrono::seconds TimeoutFor(bool wait) {
    return wait ? kLongRequestTimeoutSeconds : kDefaultRequestTimeoutSeconds;
}

/// Sends nothing, and gives no answer, unless the caller is authenticated.
inline Reply AskAs(SSOServices::AuthenticatorFunction caller, const char* name,
                   const Parameters& parameters = {},
                   std::chrono::seconds timeout = kDefaultRequestTimeoutSeconds) {
    return caller && AuthenticateCaller(caller, name) ? Ask(name, parameters, timeout) : Reply();
}

}  // namespace Tessaran::SSO
