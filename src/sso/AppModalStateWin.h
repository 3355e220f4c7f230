#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>

#include "sso/Reply.h"

/// Lets a thread wait for a dialog's request while it goes on dispatching its window messages. There
/// is one such request at a time. Thread-safe.
class AppModalStateWin {
public:
    enum class Message { Activate = 1 };
    using Handler = std::function<void(Message)>;
    using Reply = Tessaran::SSO::Reply;

    /// Runs `send` on a worker thread, and a message loop on this one until it is done. While another
    /// request is under way, it only gives `Activate` to that one's handler, and reports success.
    Reply SendModalRequest(const std::string& name, const std::function<Reply()>& send, Handler handler,
                           HWND parent);

private:
    /// Makes this thread the modal one and gives nothing, or else gives the running request's handler.
    Handler Claim(Handler handler);
    void Enter();
    void Exit();
    bool IsExitRequested();

    std::mutex mutex_;  // Guards all below.
    /// Of the request under way; empty when there is none.
    Handler handler_;
    bool exitRequested_ = false;
    DWORD loopThreadId_ = 0;
};
