// For writing what crosses a process border as bytes, without the library's own structs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

inline std::string LittleEndian(std::uint64_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> 8 * i);
    return bytes;
}

inline std::string Padded(std::string bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

/// A registry segment of `size` bytes that holds these records.
inline std::string RecordBlock(const std::vector<std::string>& records, size_t size = 8192) {
    std::string block = LittleEndian(0, 4) + LittleEndian(records.size(), 4);
    for (const std::string& record : records) block += LittleEndian(record.size(), 4) + record;
    return Padded(block, size);
}

}  // namespace Testing
