#include "stdutil/JsonText.h"

#include <algorithm>
#include <array>
#include <memory>

#include <json/reader.h>
#include <json/writer.h>
#include <boost/algorithm/string/predicate.hpp>

#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

bool NamesSecret(const std::string& key) {
    static constexpr std::array kWords{"password", "token",     "cookie",    "secret",
                                       "session",  "signature", "signedurl", "logininfo"};
    return std::ranges::any_of(
        kWords, [&](const char* word) { return boost::icontains(key, word, std::locale::classic()); });
}

// `textIsSecret` holds inside an "Encrypt" request, whose "Text" is what the host wants hidden.
void Mask(Json::Value& value, bool secret, bool textIsSecret) {
    if (secret && value.isString()) value = "***";
    if (value.isObject() && std::as_const(value)["MessageId"] == "Encrypt") textIsSecret = true;
    for (auto member = value.begin(); member != value.end(); ++member) {
        const std::string key = value.isObject() ? member.name() : std::string();
        Mask(*member, secret || NamesSecret(key) || (textIsSecret && key == "Text"), textIsSecret);
    }
}

}  // namespace

std::string JsonToText(const Json::Value& value) {
    return Json::writeString(Json::StreamWriterBuilder(), value);
}

bool TextToJson(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
    } catch (const Json::Exception&) {
        return false;
    }
}

std::string MaskMessageForLog(const std::string& text) {
    Json::Value message;
    if (!TextToJson(text, message)) return std::to_string(text.size()) + " bytes";
    Mask(message, false, false);
    return JsonToText(message);
}

Json::Value JsonObject(JsonMembers members) {
    Json::Value object;
    for (const auto& [key, value] : members) object[key] = value;
    return object;
}

std::wstring AsWide(const Json::Value& value) {
    return Utf8ToWide(value.asString());
}

}  // namespace Tessaran::StdUtil
