// The module's cryptor: the one that a host has set, or else the built-in one. Callable from any
// thread; a cryptor that is replaced lives on with those who still use it.
#pragma once

#include <memory>
#include <string>

#include <Tessaran/ILogger.h>
#include <Tessaran/IRsaCryptor.h>

namespace Tessaran::WebServices {

/// Never null.
std::shared_ptr<IRsaCryptor> GetDefaultCryptor();

/// The one that was set, or null. Setting null brings the built-in one back.
std::shared_ptr<IRsaCryptor> GetRsaCryptor();
void SetRsaCryptor(std::shared_ptr<IRsaCryptor> cryptor);

void SetCryptorLogger(std::shared_ptr<Log::ILogger> logger);

/// What an authenticator function is told about its caller: nothing, so far.
std::wstring GetCallerName();

/// A new cryptor over the keys that were compiled in.
std::shared_ptr<IRsaCryptor> CreateDefaultCryptor();

}  // namespace Tessaran::WebServices
