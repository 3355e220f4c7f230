#include "stdutil/Environment.h"

#include <windows.h>

namespace Tessaran::StdUtil {

std::wstring ReadEnvironmentVariable(const std::wstring& name, size_t limit) {
    std::wstring value;
    DWORD length = 0;
    do {
        value.resize(length);
        length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    } while (length > value.size());
    value.resize(length < limit ? length : 0);
    return value;
}

}  // namespace Tessaran::StdUtil
