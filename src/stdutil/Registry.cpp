#include "stdutil/Registry.h"

#include <algorithm>
#include <cstring>

#include "stdutil/Text.h"

namespace Tessaran::StdUtil {

bool SplitRegistryPath(const std::wstring& keyPath, HKEY& root, std::wstring& subKey) {
    const std::pair<const wchar_t*, HKEY> roots[] = {
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},     {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {L"HKEY_USERS", HKEY_USERS},
        {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    };
    root = nullptr;
    subKey.clear();
    const std::vector<std::wstring> pieces = Split(keyPath, L"\\/");
    for (const auto& [name, key] : roots) {
        if (!pieces.empty() && EqualsIgnoringCase(pieces.front(), name)) root = key;
    }
    if (!root) return false;
    for (size_t i = 1; i < pieces.size(); ++i) subKey += (subKey.empty() ? L"" : L"\\") + pieces[i];
    return true;
}

UniqueRegistryKey OpenRegistryKey(const std::wstring& keyPath) {
    HKEY root = nullptr;
    HKEY key = nullptr;
    std::wstring subKey;
    const bool opened = SplitRegistryPath(keyPath, root, subKey) &&
                        RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    return UniqueRegistryKey(opened ? key : nullptr);
}

std::optional<std::string> ReadRegistryBytes(const std::wstring& keyPath, const std::wstring& valueName,
                                             size_t maxSize) {
    const UniqueRegistryKey key = OpenRegistryKey(keyPath);
    std::string bytes(maxSize, 0);
    auto size = static_cast<DWORD>(maxSize);
    if (!key || RegQueryValueExW(key.get(), valueName.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return bytes.substr(0, size);
}

std::wstring ReadRegistryString(const std::wstring& keyPath, const std::wstring& valueName,
                                const std::wstring& defaultValue) {
    const auto bytes = ReadRegistryBytes(keyPath, valueName, 4096);
    if (!bytes) return defaultValue;
    std::wstring text(bytes->size() / sizeof(wchar_t), 0);
    std::memcpy(text.data(), bytes->data(), text.size() * sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
}

}  // namespace Tessaran::StdUtil
