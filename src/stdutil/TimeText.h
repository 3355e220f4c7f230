#pragma once

#include <cstdint>
#include <string>

namespace Tessaran::StdUtil {

/// Seconds since 1970 as "YYYY-MM-DDThh:mm:ssZ"; the bare number when the calendar cannot hold it.
std::string FormatUtcTime(std::int64_t seconds);

/// A compact text such as "250ms", "1.5s" or "1d:1h:1m:1s".
std::string FormatDuration(std::int64_t milliseconds);

}  // namespace Tessaran::StdUtil
