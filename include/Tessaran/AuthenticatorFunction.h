#pragma once

namespace Tessaran::SSOServices {

/// Proves that a caller may use the operations that hand out secrets. It signs `challenge` (RSA
/// PKCS#1 v1.5 over SHA-1, big-endian) with the private key that matches the library's public one,
/// writes at most `signatureCapacity` bytes to `signature`, and gives their number, or 0 on failure.
///
/// A function that has passed once is trusted for the rest of the process. It runs on the calling
/// thread, under a lock; an operation that takes an authenticator fails when called from inside it.
using AuthenticatorFunction = int (*)(const char* challenge, int challengeLength, unsigned char* signature,
                                      int signatureCapacity, wchar_t* callerName);

}  // namespace Tessaran::SSOServices
