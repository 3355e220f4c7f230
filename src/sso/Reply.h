#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "stdutil/JsonText.h"

namespace Tessaran::SSO {

inline constexpr std::chrono::seconds kDefaultRequestTimeoutSeconds{15};
inline constexpr std::chrono::seconds kLongRequestTimeoutSeconds{30};

/// The outcome of one request. Without an answer the body is null, and like a missing key reads as
/// false, 0 or the empty text. A body or a value of the wrong type throws, which the interface call's
/// exception barrier turns into its failure value.
struct Reply {
    bool Flag(const char* key) const { return body[key].asBool(); }
    int Number(const char* key) const { return body[key].asInt(); }
    unsigned Date(const char* key) const { return body[key].asUInt(); }
    std::wstring Text(const char* key) const { return StdUtil::AsWide(body[key]); }

    /// For the requests whose body counts only when the server has carried them out.
    Reply IfSucceeded() const { return result ? *this : Reply(); }

    /// A reply came in time and could be decoded.
    bool answered = false;
    /// The server says that it has carried the request out.
    bool result = false;
    Json::Value body;
};

}  // namespace Tessaran::SSO
