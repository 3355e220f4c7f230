#include "shared/tslog/Utf8Facet.h"

#include <windows.h>

#include <cstring>

namespace Tessaran::Log {

Utf8Facet::result Utf8Facet::do_out(std::mbstate_t& state, const wchar_t* from, const wchar_t* fromEnd,
                                    const wchar_t*& fromNext, char* to, char* toEnd, char*& toNext) const {
    // The state holds the first half of a pair whose second half is still to come, or 0.
    wchar_t pending = 0;
    static_assert(sizeof state >= sizeof pending);
    std::memcpy(&pending, &state, sizeof pending);

    for (fromNext = from, toNext = to; fromNext != fromEnd && toEnd - toNext >= do_max_length(); ++fromNext) {
        wchar_t units[2] = {};
        int count = 0;
        if (pending) units[count++] = pending;
        pending = IS_HIGH_SURROGATE(*fromNext) ? *fromNext : 0;
        if (!pending) units[count++] = *fromNext;
        if (count > 0) {
            toNext +=
                WideCharToMultiByte(CP_UTF8, 0, units, count, toNext, do_max_length(), nullptr, nullptr);
        }
    }

    std::memcpy(&state, &pending, sizeof pending);
    return fromNext == fromEnd ? ok : partial;
}

}  // namespace Tessaran::Log
