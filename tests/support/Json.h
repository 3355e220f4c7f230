#pragma once

#include <sstream>
#include <string>

#include <json/json.h>

namespace Testing {

/// Throws when `text` is not JSON. Single quotes stand for double ones.
inline Json::Value Parse(std::string text) {
    for (char& character : text) character = character == '\'' ? '"' : character;
    Json::Value value;
    std::istringstream(text) >> value;
    return value;
}

/// What a wide getter of `object` gives.
template <class Object, class Getter>
std::wstring TextOf(Object&& object, Getter getter) {
    std::wstring text(2000, L'-');
    text.resize((object.*getter)(text.data(), static_cast<int>(text.size())));
    return text;
}

}  // namespace Testing
