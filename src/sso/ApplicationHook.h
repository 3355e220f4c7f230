// The WH_GETMESSAGE hook through which events reach the host's GUI thread. Thread-safe.
#pragma once

#include <functional>

namespace Tessaran::SSO {

/// From now on, `callback` runs whenever the calling thread retrieves a message.
void SetApplicationHook(std::function<void()> callback);

/// A call of the callback that is under way runs on to its end.
void RemoveApplicationHook();

}  // namespace Tessaran::SSO
