// Reading the Windows registry by paths such as "HKEY_CURRENT_USER\Software\X".
#pragma once

#include <optional>
#include <string>

#include "stdutil/Handles.h"

namespace Tessaran::StdUtil {

/// False when the path does not begin with the full name of a root key. Takes "/" for "\" too.
bool SplitRegistryPath(const std::wstring& keyPath, HKEY& root, std::wstring& subKey);

/// The key with read access, or null.
UniqueRegistryKey OpenRegistryKey(const std::wstring& keyPath);

/// The bytes of a value of any type; nothing when it is missing or larger than `maxSize`.
std::optional<std::string> ReadRegistryBytes(const std::wstring& keyPath, const std::wstring& valueName,
                                             size_t maxSize);

/// The text that the bytes of a value spell, whatever its type.
std::wstring ReadRegistryString(const std::wstring& keyPath, const std::wstring& valueName,
                                const std::wstring& defaultValue);

}  // namespace Tessaran::StdUtil
