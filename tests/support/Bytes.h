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

/// A record of the server registry, for the process name "proc".
inline std::string EndpointRecord(const std::string& serverName, int port, std::uint64_t pid,
                                  std::int64_t lastRequestTime = 0) {
    return "\x40\x02" + Padded("", 2) + Padded(serverName, 128) + LittleEndian(port, 4) +
           LittleEndian(pid, 8) + Padded("proc", 128) + Padded("srv.exe", 264) +
           LittleEndian(lastRequestTime, 8) + Padded("", 32);
}

inline std::string Frame(const std::string& payload, int flag = 0) {
    return LittleEndian(56, 8) + LittleEndian(payload.size(), 8) + LittleEndian(flag, 4) + Padded("1.0", 36) +
           payload;
}

}  // namespace Testing
