#include "ipc/RequestMessage.h"

#include <algorithm>
#include <ctime>

#include "stdutil/Encodings.h"
#include "stdutil/Format.h"
#include "stdutil/JsonText.h"
#include "webservices/CryptorCalls.h"

namespace Tessaran::Ipc {

using namespace StdUtil;
using namespace WebServices;

Guarded<std::string>& SSOClientSessionId() {
    struct SessionId : Guarded<std::string> {};
    return ModuleWide<SessionId>();
}

bool IsSignedMessageId(const std::string& messageId) {
    static constexpr const char* kSignedKinds[] = {
        "Handshake",
        "SignRequest",
        "SignUrlForBrowser",
        "GetProxyAuthentication",
        "SetProxyAuthentication",
        "GetOAuth2AccessToken",
        "InitiateLogin",
        "CompleteLogin",
        "Login",
        "Logout",
        "FreezeSSOServerProcess",
        "GetLoginInfo",
    };
    return std::ranges::count(kSignedKinds, messageId) > 0;
}

std::string BuildRequestMessage(const std::string& messageId, const Json::Value& body, IRsaCryptor* signer,
                                Log::ILogger* logger) {
    const Json::Value payload = JsonObject({{"Type", "request"},
                                            {"SessionId", SSOClientSessionId().Get()},
                                            {"MessageId", messageId},
                                            {"Body", body.isNull() ? Json::Value(Json::objectValue) : body}});
    Json::Value authorization;
    if (signer && IsSignedMessageId(messageId)) {
        if (const auto signature = Transform(*signer, &IRsaCryptor::Sign, JsonToText(payload), 256)) {
            authorization["Signature"] = Base64Encode(*signature);
        } else if (logger) {
            LogTo(logger, Log::Error, "Failed to sign message. Error: %1%", LastErrorOf(*signer, 256));
        }
    }
    authorization["Timestamp"] = static_cast<std::int64_t>(std::time(nullptr));
    return JsonToText(JsonObject({{"Authorization", authorization}, {"Payload", payload}}));
}

}  // namespace Tessaran::Ipc
