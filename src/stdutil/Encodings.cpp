#include "stdutil/Encodings.h"

#include <algorithm>

#include <boost/algorithm/string/classification.hpp>
#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/dataflow_exception.hpp>
#include <boost/archive/iterators/transform_width.hpp>
#include <boost/crc.hpp>

namespace Tessaran::StdUtil {

using namespace boost::archive::iterators;

std::string Base64Encode(const std::string& bytes) {
    using Encoder = base64_from_binary<transform_width<std::string::const_iterator, 6, 8>>;
    std::string text(Encoder(bytes.begin()), Encoder(bytes.end()));
    return text.append((3 - bytes.size() % 3) % 3, '=');
}

std::string Base64Decode(std::string text) {
    // Boost's iterators read past the end of a text that stops short, so that is ruled out first.
    const auto isSpace = boost::is_space(std::locale::classic());
    const bool endsInSpace = !text.empty() && isSpace(text.back());
    std::erase_if(text, isSpace);
    const size_t padding = std::ranges::count(text, '=');
    const size_t byteCount = text.size() * 6 / 8;
    if (endsInSpace || text.size() % 4 == 1 || padding > byteCount) {
        throw dataflow_exception(dataflow_exception::invalid_base64_character);
    }

    std::ranges::replace(text, '=', 'A');
    text.append((4 - text.size() % 4) % 4, 'A');
    using Decoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;
    std::string bytes(Decoder(text.cbegin()), Decoder(text.cend()));
    bytes.resize(byteCount - padding);
    return bytes;
}

std::uint32_t Crc32(const std::vector<char>& bytes) {
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

}  // namespace Tessaran::StdUtil
