#pragma once

#include "end_to_end/Host.h"

namespace Testing {

/// Stands in every password, token, cookie, secret and signature of the table.
inline constexpr char kSecretMarker[] = "HUSH";

/// One way to make a request. JSON is written with single quotes.
struct RequestCase {
    const char* name;
    /// Makes the call, and gives its results as one text.
    std::function<std::string()> call;
    std::string parameters;
    /// The time-out as the log shows it, followed by " signed" for the signed kinds.
    std::string traits;
    /// The results when no answer comes.
    std::string failure;
    /// A reply's body, and the results that it gives with "Result" true.
    std::string body;
    std::string success;
    /// The results that it gives with "Result" false; null when they are those of `success`.
    const char* refused = nullptr;
};

/// Every request, through every interface operation that sends it.
std::vector<RequestCase> AllRequests(const Host& host);

inline std::string ReplyText(bool result, const std::string& body) {
    return Parse("{'Result': "s + (result ? "true" : "false") + ", 'Body': " + body + "}").toStyledString();
}

}  // namespace Testing
