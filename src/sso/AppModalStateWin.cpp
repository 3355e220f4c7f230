#include "sso/AppModalStateWin.h"

#include <thread>

#include "logging/ExceptionBarrier.h"
#include "logging/SSOClientLogger.h"
#include "stdutil/ScopeExit.h"

using namespace Tessaran::Log;
using Tessaran::StdUtil::ScopeExit;

namespace {

// The server disables the owner of its dialog, and may die before it enables it again.
auto KeepEnabled(HWND parent) {
    const HWND owner = parent && parent != GetDesktopWindow() ? GetAncestor(parent, GA_ROOT) : nullptr;
    return ScopeExit([owner, wasEnabled = owner && IsWindowEnabled(owner)] {
        if (wasEnabled && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
    });
}

}  // namespace

AppModalStateWin::Reply AppModalStateWin::SendModalRequest(const std::string& name,
                                                           const std::function<Reply()>& send,
                                                           Handler handler, HWND parent) {
    if (const Handler running = Claim(std::move(handler))) {
        LogInfo("Application is already in modal state for request %1%. Bringing window to front.", name);
        running(Message::Activate);
        return {true, true, {}};
    }
    const ScopeExit leave([&] {
        const std::lock_guard lock(mutex_);
        handler_ = nullptr;
    });
    const auto restoreParent = KeepEnabled(parent);

    LogInfo("Entering application modal state for request %1%", name);
    Reply reply;
    {
        const std::jthread worker([&] {
            Shielded([&] {
                reply = send();
                LogInfo("Exiting application modal state for request %1%", name);
            });
            Exit();
        });
        Enter();
        LogInfo("Exited application modal state for request %1%", name);
    }
    return reply;
}

AppModalStateWin::Handler AppModalStateWin::Claim(Handler handler) {
    // Gives the thread a message queue if it has none, or the worker's wake-up could not be posted.
    IsGUIThread(TRUE);
    const std::lock_guard lock(mutex_);
    if (handler_) return handler_;
    handler_ = std::move(handler);
    exitRequested_ = false;
    loopThreadId_ = GetCurrentThreadId();
    return nullptr;
}

void AppModalStateWin::Enter() {
    MSG message{};
    while (!IsExitRequested()) {
        // GetMessage would wait on after a sent message, whose handler may have taken our wake-up.
        while (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (IsExitRequested()) return;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // For the host's own loop.
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void AppModalStateWin::Exit() {
    const std::lock_guard lock(mutex_);
    exitRequested_ = true;
    PostThreadMessageW(loopThreadId_, WM_USER, 0, 0);
}

bool AppModalStateWin::IsExitRequested() {
    const std::lock_guard lock(mutex_);
    return exitRequested_;
}
