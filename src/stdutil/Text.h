// Conversion between the library's two kinds of string: narrow ones hold UTF-8, wide ones UTF-16.
// Everything here is callable from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tessaran::StdUtil {

/// The conversions end at the first NUL and replace malformed input with U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::wstring Utf8ToWide(const char* text, size_t length);
std::vector<std::wstring> Utf8ToWide(const std::vector<std::string>& texts);
std::string WideToUtf8(const std::wstring& text);
std::string WideToUtf8(const wchar_t* text);
std::string WideToUtf8(const wchar_t* text, size_t length);

/// A host's text; null counts as empty.
template <class Char>
std::basic_string<Char> TextOrEmpty(const Char* text) {
    return text ? text : std::basic_string<Char>();
}

/// The bytes of a host's text without the terminator; null counts as empty.
std::vector<char> ToByteVector(const char* text);

/// The text of a fixed-size field that another process wrote and may have left unterminated.
template <size_t Size>
std::string FieldText(const char (&field)[Size]) {
    const std::string_view whole(field, Size);
    return std::string(whole.substr(0, whole.find('\0')));
}

bool EqualsIgnoringCase(std::string_view first, std::string_view second);
bool EqualsIgnoringCase(std::wstring_view first, std::wstring_view second);

/// Cuts at every character of `delimiters`, keeping empty tokens. An empty text has no token.
std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& delimiters);

/// Joins the non-empty items. With `quote`, wraps those that hold a blank and no `quoteString`.
std::wstring Join(const std::vector<std::wstring>& items, const std::wstring& separator, bool quote = false,
                  const std::wstring& quoteString = L"\"");
std::string Join(const std::vector<std::string>& items, const std::string& separator, bool quote = false,
                 const std::string& quoteString = "\"");

}  // namespace Tessaran::StdUtil
