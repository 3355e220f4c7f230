// The shape that all request operations share.
#pragma once

#include "logging/SSOClientLogger.h"
#include "sso/CallerAuthentication.h"
#include "sso/SSOClientImp.h"
#include "stdutil/Processes.h"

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
    // No worker is left to send it, and its time-out would get a healthy server killed for all hosts.
    if (StdUtil::IsProcessEnding()) return {};
    return SSOClientImp::Link()->SendRequest(name, parameters.value, timeout);
}

inline Reply AskLong(const char* name, const Parameters& parameters = {}) {
    return Ask(name, parameters, kLongRequestTimeoutSeconds);
}

/// The time-out of a request whose caller can ask the server to wait.
inline std::chrono::seconds TimeoutFor(bool wait) {
    return wait ? kLongRequestTimeoutSeconds : kDefaultRequestTimeoutSeconds;
}

/// A null caller is refused without a word.
inline bool PassesGate(SSOServices::AuthenticatorFunction caller, const char* name) {
    return caller && AuthenticateCaller(caller, name);
}

/// Sends nothing, and gives no answer, unless the caller is authenticated.
inline Reply AskAs(SSOServices::AuthenticatorFunction caller, const char* name,
                   const Parameters& parameters = {},
                   std::chrono::seconds timeout = kDefaultRequestTimeoutSeconds) {
    return PassesGate(caller, name) ? Ask(name, parameters, timeout) : Reply();
}

}  // namespace Tessaran::SSO
