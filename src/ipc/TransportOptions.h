#pragma once

#include "ipc/IpcMessageHeader.h"
#include "stdutil/Waiting.h"

namespace Tessaran::Ipc {

inline constexpr int kConnectionIdleSeconds = 20;

struct TransportOptions {
    /// A request connection ends after this long without work.
    StdUtil::Milliseconds idleLimit = std::chrono::seconds(kConnectionIdleSeconds);
    /// A request fails when no connection can be made for this long.
    StdUtil::Milliseconds connectWait{5000};
    bool useHeader64 = ProcessUsesHeader64();
};

}  // namespace Tessaran::Ipc
