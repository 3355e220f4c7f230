#include "stdutil/HostBuffers.h"

namespace Tessaran::StdUtil {
namespace {

template <class Char>
int CopyTerminated(std::basic_string_view<Char> text, Char* buffer) {
    *std::copy(text.begin(), text.end(), buffer) = 0;
    return static_cast<int>(text.size());
}

}  // namespace

int CopyToBuffer(wchar_t* buffer, size_t size, const wchar_t* text) {
    if (!buffer || size == 0) return 0;
    return CopyTerminated(std::wstring_view(text ? text : L"").substr(0, size - 1), buffer);
}

int CopyToBuffer(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0) return 0;
    const std::string_view whole(text ? text : "");
    return CopyTerminated(whole.size() < size ? whole : std::string_view(), buffer);
}

int CopyToBuffer(const std::vector<char>& bytes, char* buffer, int size) {
    if (!buffer) return static_cast<int>(bytes.size());
    if (size < 1) return 0;
    const int count = static_cast<int>(std::min<size_t>(bytes.size(), size));
    std::copy_n(bytes.begin(), count, buffer);
    if (count < size) buffer[count] = 0;
    return count;
}

int CopyToHost(const std::wstring& text, wchar_t* buffer, int size) {
    if (!buffer) return static_cast<int>(text.size());
    return size < 1 ? 0 : CopyToBuffer(buffer, size, text.c_str());
}

int CopyWholeToHost(const std::wstring& text, wchar_t* buffer, int size) {
    const bool tooSmall = buffer && size <= static_cast<int>(text.size());
    return CopyToHost(tooSmall ? std::wstring() : text, buffer, size);
}

}  // namespace Tessaran::StdUtil
