// The ways in which results reach a host: copied into its buffer, or allocated for it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tessaran::StdUtil {

/// Wide text: cut to fit and always terminated. Gives the characters copied.
int CopyToBuffer(wchar_t* buffer, size_t size, const wchar_t* text);

/// Narrow text: never cut. Gives its length, or 0 and an empty buffer when it does not fit.
int CopyToBuffer(char* buffer, size_t size, const char* text);

/// Bytes: cut to fit, terminated only when room is left. A null buffer gives the byte count.
int CopyToBuffer(const std::vector<char>& bytes, char* buffer, int size);

/// The rule of the wide getters: a null buffer asks for the length, a size below 1 gives 0.
int CopyToHost(const std::wstring& text, wchar_t* buffer, int size);

/// The same for a token, which is useless when cut: too small a buffer is emptied and gives 0.
int CopyWholeToHost(const std::wstring& text, wchar_t* buffer, int size);

/// A terminated copy that the host releases with `delete[]`.
template <class Char>
Char* NewCopy(const std::basic_string<Char>& text) {
    auto* copy = new Char[text.size() + 1];
    std::copy_n(text.c_str(), text.size() + 1, copy);
    return copy;
}

/// The same, or null for an empty text.
inline wchar_t* NewCopyOrNull(const std::wstring& text) {
    return text.empty() ? nullptr : NewCopy(text);
}

/// Writes through a host's output pointer unless it is null.
template <class T>
void Store(T* output, std::type_identity_t<T> value) {
    if (output) *output = value;
}

/// Hands the host a `NewCopy`, unless it gave no place for one.
template <class Char>
void StoreNewCopy(Char** output, const std::basic_string<Char>& text) {
    if (output) *output = NewCopy(text);
}

}  // namespace Tessaran::StdUtil
