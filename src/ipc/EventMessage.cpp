#include "ipc/EventMessage.h"

#include "stdutil/JsonText.h"
#include "stdutil/Text.h"

namespace Tessaran::Ipc {

SSOEventId EventNameToId(const std::string& name) {
    for (size_t id = 0; id < std::size(kEventNames); ++id) {
        if (kEventNames[id] && StdUtil::EqualsIgnoringCase(name, kEventNames[id])) {
            return static_cast<SSOEventId>(id);
        }
    }
    return SSOEventId::Unknown;
}

bool ParseEventMessage(const std::string& text, std::string& messageId, Json::Value& body) {
    messageId.clear();
    body = Json::Value();
    Json::Value root;
    if (!StdUtil::TextToJson(text, root) || !root.isObject()) return false;
    if (const Json::Value& name = root["MessageId"]; name.isConvertibleTo(Json::stringValue)) {
        messageId = name.asString();
    }
    body = root["Body"];
    return true;
}

}  // namespace Tessaran::Ipc
