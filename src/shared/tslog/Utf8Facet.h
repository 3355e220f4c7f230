#pragma once

#include <locale>

namespace Tessaran::Log {

/// Writes UTF-16 as UTF-8 and never fails. The standard facets report an error, which ends the file
/// for good, for a lone surrogate and for a pair that the stream's buffer happens to split.
class Utf8Facet final : public std::codecvt<wchar_t, char, std::mbstate_t> {
protected:
    result do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* fromEnd,
                  const wchar_t*& fromNext, char* to, char* toEnd, char*& toNext) const override;
    int do_encoding() const noexcept override { return 0; }
    /// A replacement for the surrogate before it, and the character itself.
    int do_max_length() const noexcept override { return 6; }
};

}  // namespace Tessaran::Log
