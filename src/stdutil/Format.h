// Message texts with "%1%"-style placeholders, for the log and the standard streams.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include <Tessaran/ILogger.h>

#include "stdutil/Text.h"

namespace Tessaran::StdUtil {

template <class T>
concept WholeNumber = std::integral<T> || std::is_enum_v<T>;

/// One value for a placeholder. A duration is written by `FormatDuration`.
struct FormatArgument {
    FormatArgument(const char* text) : value(text) {}
    FormatArgument(const std::string& text) : value(text) {}
    FormatArgument(const std::wstring& text) : value(WideToUtf8(text)) {}
    FormatArgument(std::chrono::milliseconds duration);

    template <WholeNumber Number>
    FormatArgument(Number number) : value(static_cast<std::int64_t>(number)) {}

    std::variant<std::string, std::int64_t> value;
};

std::string FormatList(const char* format, std::initializer_list<FormatArgument> arguments);

template <class... Arguments>
std::string Format(const char* format, const Arguments&... arguments) {
    return FormatList(format, {FormatArgument(arguments)...});
}

/// Logs through a `Logger` or an `ILogger`, which may be null. Formats nothing when `level` is off.
template <class LoggerPointer, class... Arguments>
void LogTo(const LoggerPointer& logger, Log::LogLevel level, const char* format,
           const Arguments&... arguments) {
    if (logger && logger->IsEnabled(level)) {
        logger->Log(Utf8ToWide(Format(format, arguments...)).c_str(), level);
    }
}

/// Write one line to the host's standard output, wide standard output and standard error.
void PrintLine(const std::string& text);
void PrintWideLine(const std::string& text);
void PrintErrorLine(const std::string& text);

}  // namespace Tessaran::StdUtil
