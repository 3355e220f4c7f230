#include "sso/ApplicationHook.h"

#include <windows.h>

#include "logging/ExceptionBarrier.h"
#include "logging/SSOClientLogger.h"
#include "stdutil/Guarded.h"
#include "stdutil/Handles.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

struct Hook {
    Unique<HHOOK, UnhookWindowsHookEx> ApplicationHookHandle;
    std::shared_ptr<const std::function<void()>> ApplicationHookCallback;
};

LRESULT CALLBACK ApplicationHookProc(int code, WPARAM wParam, LPARAM lParam) {
    Shielded([] {
        const auto callback =
            ModuleWide<Guarded<Hook>>().With([](Hook& hook) { return hook.ApplicationHookCallback; });
        if (callback) (*callback)();
    });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void SetApplicationHook(std::function<void()> callback) {
    LogInfo("Setting application hook");
    Hook hook;
    hook.ApplicationHookCallback = std::make_shared<const std::function<void()>>(std::move(callback));
    hook.ApplicationHookHandle.reset(
        SetWindowsHookExW(WH_GETMESSAGE, ApplicationHookProc, nullptr, GetCurrentThreadId()));
    ModuleWide<Guarded<Hook>>().Exchange(std::move(hook));
}

void RemoveApplicationHook() {
    const Hook removed = ModuleWide<Guarded<Hook>>().Exchange({});
    if (removed.ApplicationHookHandle) LogInfo("Removing application hook");
}

}  // namespace Tessaran::SSO
