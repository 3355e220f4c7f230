// Calls a cryptor, which may be a host's, with strings in place of buffers.
#pragma once

#include <optional>
#include <string>

#include <Tessaran/IRsaCryptor.h>

namespace Tessaran::WebServices {

inline const unsigned char* BytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

/// `Sign`, or one of the four that encrypt and decrypt.
using CryptorOperation = decltype(&IRsaCryptor::Sign);

/// What `operation` writes into a buffer of `outputSize` bytes; nothing when it fails.
inline std::optional<std::string> Transform(IRsaCryptor& cryptor, CryptorOperation operation,
                                            const std::string& input, size_t outputSize) {
    std::string output(outputSize, 0);
    size_t length = 0;
    const bool done = (cryptor.*operation)(
        BytesOf(input), input.size(), reinterpret_cast<unsigned char*>(output.data()), outputSize, &length);
    if (!done || length > outputSize) return std::nullopt;
    return output.substr(0, length);
}

/// Empty when it does not fit into `bufferSize` bytes.
inline std::string LastErrorOf(IRsaCryptor& cryptor, size_t bufferSize) {
    std::string text(bufferSize, 0);
    cryptor.GetLastErrorText(text.data(), bufferSize);
    return text.substr(0, text.find('\0'));
}

}  // namespace Tessaran::WebServices
