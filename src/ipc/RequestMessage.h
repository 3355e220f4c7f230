// The envelope in which every request travels. Callable from any thread.
#pragma once

#include <string>

#include <Tessaran/ILogger.h>
#include <Tessaran/IRsaCryptor.h>
#include <json/value.h>

#include "stdutil/Guarded.h"

namespace Tessaran::Ipc {

/// The session id that every envelope carries; each handshake replaces it.
StdUtil::Guarded<std::string>& SSOClientSessionId();

/// Whether requests of this name carry a signature.
bool IsSignedMessageId(const std::string& messageId);

/// The envelope's text. `signer` and `logger` may be null. A request that cannot be signed goes
/// without a signature, and the server decides what becomes of it.
std::string BuildRequestMessage(const std::string& messageId, const Json::Value& body,
                                WebServices::IRsaCryptor* signer, Log::ILogger* logger);

}  // namespace Tessaran::Ipc
