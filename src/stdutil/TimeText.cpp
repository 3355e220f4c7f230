#include "stdutil/TimeText.h"

#include <ctime>

#include <boost/format.hpp>

#include "stdutil/Format.h"

namespace Tessaran::StdUtil {

std::string FormatUtcTime(std::int64_t seconds) {
    const __time64_t time = seconds;
    std::tm utc{};
    constexpr std::int64_t kYear3001 = 32535216000;
    if (seconds < 0 || seconds >= kYear3001 || _gmtime64_s(&utc, &time) != 0) return std::to_string(seconds);
    return Format("%4d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
}

std::string FormatDuration(std::int64_t milliseconds) {
    if (milliseconds > -1000 && milliseconds < 1000) return Format("%ims", milliseconds);

    const auto bits = static_cast<std::uint64_t>(milliseconds);
    std::uint64_t rest = milliseconds < 0 ? 0 - bits : bits;
    std::string text;
    for (const auto& [unit, format] :
         {std::pair{86'400'000, ":%id"}, {3'600'000, ":%ih"}, {60'000, ":%im"}}) {
        if (const std::uint64_t count = rest / unit) text += Format(format, count);
        rest %= unit;
    }
    if (rest != 0) {
        text += (boost::format(":%.16Gs", std::locale::classic()) % (static_cast<double>(rest) / 1000)).str();
    }
    return (milliseconds < 0 ? "-" : "") + text.substr(1);
}

}  // namespace Tessaran::StdUtil
