#pragma once

#include <memory>
#include <vector>

#include "stdutil/StdSafeQueue.h"

namespace Tessaran::Ipc {

struct IpcEvent {
    std::vector<char> message;
};

using EventQueue = StdUtil::StdSafeQueue<std::shared_ptr<IpcEvent>>;

}  // namespace Tessaran::Ipc
