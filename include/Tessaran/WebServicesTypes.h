#pragma once

#include <cstdint>
#include <vector>

namespace Tessaran::WebServices {

/// The environment of the web services. Other values pass through unchanged; -1 means unknown.
enum Server : std::int32_t {
    Production = 0,
    Staging = 1,
    Development = 2,
};

/// One parameter of a request to be signed: UTF-8 bytes that stay the caller's and need no terminator.
struct SignRequestParameter {
    std::int32_t nameLength;
    const char* name;
    std::int32_t valueLength;
    const char* value;
};

struct OAuth2TokenRefreshRetryStep {
    std::int64_t maxPeriod = 0;
    std::int64_t interval = 0;
};

/// How the server retries a failed token refresh. The units are the server's.
struct OAuth2TokenRefreshRetrySchedule {
    std::int64_t maxRetryPeriod = 0;
    std::vector<OAuth2TokenRefreshRetryStep> retrySteps;
};

}  // namespace Tessaran::WebServices
