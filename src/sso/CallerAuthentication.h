// Callable from any thread.
#pragma once

#include <string>

#include <Tessaran/AuthenticatorFunction.h>

namespace Tessaran::SSO {

/// Whether `authenticator` has signed a fresh challenge, now or earlier. Logs why not.
bool AuthenticateCaller(SSOServices::AuthenticatorFunction authenticator, const char* operationName);

/// The text in an RSA ciphertext; empty on failure.
std::wstring DecryptText(const std::string& cipher);

}  // namespace Tessaran::SSO
