#include "logging/SSOClientLogger.h"

#include "logging/LoggerWrapper.h"
#include "stdutil/Guarded.h"

namespace Tessaran::Log {
namespace {

struct ModuleLogger {
    const std::shared_ptr<Logger> logger = std::make_shared<Logger>(L"TsSSOClient");
    const std::shared_ptr<ILogger> wrapper = std::make_shared<LoggerWrapper>(logger);
};

}  // namespace

const Logger& SSOClientLogger() {
    return *StdUtil::ModuleWide<ModuleLogger>().logger;
}

const std::shared_ptr<ILogger>& SSOClientLoggerWrapper() {
    return StdUtil::ModuleWide<ModuleLogger>().wrapper;
}

}  // namespace Tessaran::Log
