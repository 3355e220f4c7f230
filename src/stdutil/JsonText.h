#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include <json/value.h>

namespace Tessaran::StdUtil {

/// The tab-indented text with sorted keys. Signatures are made over it, so its form is fixed.
std::string JsonToText(const Json::Value& value);

/// False when `text` is not JSON or is nested too deeply.
bool TextToJson(const std::string& text, Json::Value& out);

/// The only form in which a message may be logged: with its secrets replaced by asterisks, or just
/// its size when it is not JSON.
std::string MaskMessageForLog(const std::string& text);

using JsonMembers = std::initializer_list<std::pair<const char*, Json::Value>>;

/// An object of these members; null when there is none.
Json::Value JsonObject(JsonMembers members);

/// A JSON string, number or boolean as wide text; null gives the empty text. Throws for the rest.
std::wstring AsWide(const Json::Value& value);

}  // namespace Tessaran::StdUtil
