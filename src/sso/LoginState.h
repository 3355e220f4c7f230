// Where the server keeps the login state, and the lock that hosts take around those files. The
// library itself never opens them. Callable from any thread.
#pragma once

#include <string>

#include <Tessaran/WebServicesTypes.h>

namespace Tessaran::SSO {

std::wstring GetLoginStateFilePath();

/// Empty for a user name that would lead out of the cache folder.
std::wstring GetLoginStateCacheFilePath(const std::wstring& userName, WebServices::Server server, bool local);

/// Takes the lock away from a holder that keeps it for more than a second.
bool LockLoginStateFile();

/// Frees the lock, whoever holds it.
void UnlockLoginStateFile();

}  // namespace Tessaran::SSO
