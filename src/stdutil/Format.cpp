#include "stdutil/Format.h"

#include <iostream>

#include <boost/format.hpp>

#include "stdutil/TimeText.h"

namespace Tessaran::StdUtil {
namespace {

// The streams are the host's: a line of ours that cannot be written must not leave one failed.
template <class Char>
void Print(std::basic_ostream<Char>& stream, std::basic_string<Char> line) {
    const auto state = stream.rdstate();
    line.push_back('\n');
    stream << line << std::flush;
    stream.clear(state);
}

}  // namespace

FormatArgument::FormatArgument(std::chrono::milliseconds duration)
    : value(FormatDuration(duration.count())) {}

std::string FormatList(const char* format, std::initializer_list<FormatArgument> arguments) {
    // The host's locale might group the digits of a port or a process id.
    boost::format text(format, std::locale::classic());
    text.exceptions(boost::io::no_error_bits);
    for (const FormatArgument& argument : arguments) {
        std::visit([&](const auto& value) { text % value; }, argument.value);
    }
    return text.str();
}

void PrintLine(const std::string& text) {
    Print(std::cout, text);
}

void PrintWideLine(const std::string& text) {
    Print(std::wcout, Utf8ToWide(text));
}

void PrintErrorLine(const std::string& text) {
    Print(std::cerr, text);
}

}  // namespace Tessaran::StdUtil
