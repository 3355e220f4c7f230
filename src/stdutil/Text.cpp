#include "stdutil/Text.h"

#include <windows.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>

namespace Tessaran::StdUtil {
namespace {

// `convert(buffer, size)` gives the units needed or written, terminator included, or 0.
template <class String, class Convert>
String Converted(Convert convert) {
    String result(convert(nullptr, 0), 0);
    if (result.empty() || convert(result.data(), static_cast<int>(result.size())) == 0) return {};
    result.pop_back();
    return result;
}

template <class String>
String JoinItems(const std::vector<String>& items, const String& separator, bool quote,
                 const String& quoteString) {
    String result;
    for (const String& item : items) {
        if (item.empty()) continue;
        if (!result.empty()) result += separator;
        const bool wrap = quote && item.find(' ') != String::npos && item.find(quoteString) == String::npos;
        result += wrap ? quoteString + item + quoteString : item;
    }
    return result;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
    return Converted<std::wstring>(
        [&](wchar_t* out, int size) { return MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out, size); });
}

std::wstring Utf8ToWide(const char* text, size_t length) {
    return text ? Utf8ToWide(std::string(text, length)) : std::wstring();
}

std::vector<std::wstring> Utf8ToWide(const std::vector<std::string>& texts) {
    std::vector<std::wstring> result;
    for (const std::string& text : texts) result.push_back(Utf8ToWide(text));
    return result;
}

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    return Converted<std::string>([&](char* out, int size) {
        return WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, nullptr, nullptr);
    });
}

std::string WideToUtf8(const std::wstring& text) {
    return WideToUtf8(text.c_str());
}

std::string WideToUtf8(const wchar_t* text, size_t length) {
    return text ? WideToUtf8(std::wstring(text, length)) : std::string();
}

std::vector<char> ToByteVector(const char* text) {
    const std::string bytes = TextOrEmpty(text);
    return {bytes.begin(), bytes.end()};
}

bool EqualsIgnoringCase(std::string_view first, std::string_view second) {
    return boost::iequals(first, second);
}

bool EqualsIgnoringCase(std::wstring_view first, std::wstring_view second) {
    return boost::iequals(first, second);
}

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& delimiters) {
    std::vector<std::wstring> tokens;
    if (!text.empty()) boost::split(tokens, text, boost::is_any_of(delimiters));
    return tokens;
}

std::wstring Join(const std::vector<std::wstring>& items, const std::wstring& separator, bool quote,
                  const std::wstring& quoteString) {
    return JoinItems(items, separator, quote, quoteString);
}

std::string Join(const std::vector<std::string>& items, const std::string& separator, bool quote,
                 const std::string& quoteString) {
    return JoinItems(items, separator, quote, quoteString);
}

}  // namespace Tessaran::StdUtil
