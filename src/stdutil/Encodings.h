#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tessaran::StdUtil {

/// Standard Base64 with padding and without line breaks.
std::string Base64Encode(const std::string& bytes);

/// Skips white space between characters and needs no padding. Throws when `text` is not Base64.
std::string Base64Decode(std::string text);

/// The CRC-32 of IEEE 802.3.
std::uint32_t Crc32(const std::vector<char>& bytes);

}  // namespace Tessaran::StdUtil
