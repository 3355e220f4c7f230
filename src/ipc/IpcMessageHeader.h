// A frame is a header of 56 bytes followed by its payload.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tessaran::Ipc {

enum IpcMessageFlag : std::uint32_t {
    Request = 1,  ///< As a bit: one reply follows this frame.
    EventPoll = 3,
    NoEvent = 4,  ///< A bit in the reply to a poll.
};

inline constexpr size_t kHeaderSize = 56;

struct IpcMessageHeader {
    std::uint64_t headerSize = kHeaderSize;
    std::uint64_t messageSize = 0;
    std::uint32_t flag = 0;
    char version[32] = "1.0";
    std::uint32_t reserved = 0;
};
static_assert(sizeof(IpcMessageHeader) == kHeaderSize && offsetof(IpcMessageHeader, version) == 20);

/// The form that a 32-bit process uses on 64-bit Windows.
struct IpcMessageHeader64 {
    std::uint64_t headerSize = kHeaderSize;
    std::uint64_t messageSize = 0;
    std::uint64_t flag = 0;
    char version[32] = "1.0";
};
static_assert(sizeof(IpcMessageHeader64) == kHeaderSize && offsetof(IpcMessageHeader64, version) == 24);

/// Whether this process is one that uses `IpcMessageHeader64`.
bool ProcessUsesHeader64();

using HeaderBytes = std::array<char, kHeaderSize>;

/// What a header says, in whichever form.
struct HeaderFields {
    std::uint64_t headerSize = 0;
    std::uint64_t messageSize = 0;
    std::uint64_t flag = 0;
    std::string version;
};

HeaderBytes EncodeHeader(std::uint32_t flag, std::uint64_t messageSize, bool useHeader64);
HeaderFields DecodeHeader(const HeaderBytes& bytes, bool useHeader64);

}  // namespace Tessaran::Ipc
