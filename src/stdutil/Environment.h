#pragma once

#include <cstdint>
#include <string>

namespace Tessaran::StdUtil {

/// The value of an environment variable; empty when it is unset or has `limit` characters or more.
std::wstring ReadEnvironmentVariable(const std::wstring& name, size_t limit = SIZE_MAX);

}  // namespace Tessaran::StdUtil
