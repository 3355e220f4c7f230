#include "ipc/IpcMessageHeader.h"

#include <windows.h>

#include <bit>

#include "stdutil/Text.h"

namespace Tessaran::Ipc {
namespace {

template <class Header>
HeaderFields Decode(const HeaderBytes& bytes) {
    const auto header = std::bit_cast<Header>(bytes);
    return {header.headerSize, header.messageSize, header.flag, StdUtil::FieldText(header.version)};
}

}  // namespace

bool ProcessUsesHeader64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

HeaderBytes EncodeHeader(std::uint32_t flag, std::uint64_t messageSize, bool useHeader64) {
    return useHeader64 ? std::bit_cast<HeaderBytes>(IpcMessageHeader64{kHeaderSize, messageSize, flag})
                       : std::bit_cast<HeaderBytes>(IpcMessageHeader{kHeaderSize, messageSize, flag});
}

HeaderFields DecodeHeader(const HeaderBytes& bytes, bool useHeader64) {
    return useHeader64 ? Decode<IpcMessageHeader64>(bytes) : Decode<IpcMessageHeader>(bytes);
}

}  // namespace Tessaran::Ipc
