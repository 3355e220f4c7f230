#include "end_to_end/Host.h"

namespace Testing {
namespace {

struct Dialogs : Host {
    Dialogs() {
        SetWindowLongPtrW(window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND target, UINT message, WPARAM w, LPARAM l) {
                              if (message == WM_APP) (*reinterpret_cast<std::function<void()>*>(l))();
                              return DefWindowProcW(target, message, w, l);
                          }));
    }

    // Holds the next request of that name; once it has arrived, `action` runs from a window message.
    void WhileOpen(const std::string& request, std::function<void()> action) {
        pending = std::move(action);
        server.Hold(request);
        poster = Later([this, request, count = server.Received(request).size() + 1] {
            if (server.Await(request, count)) {
                PostMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(&pending));
            }
        });
    }

    const HWND window =
        CreateWindowW(L"STATIC", L"host", WS_OVERLAPPED, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
    std::function<void()> pending;
    std::future<void> poster;
};

TEST_F(Dialogs, KeepMessagesAndEventsFlowingAndGiveTheParentBack) {
    UiObserver observer("ui");
    ui->AddObserver(&observer);
    runtime->SetParentWindow(window);
    WhileOpen("Login", [&] {
        EnableWindow(window, FALSE);
        EXPECT_EQ(Deliver(Event("AccountCreated")), "ui.AccountCreated ");
        server.Release();
    });
    EXPECT_TRUE(ui->Login());
    EXPECT_EQ(server.Received("Login").at(0)["Body"]["ParentWindow"], reinterpret_cast<std::int64_t>(window));
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(Dialogs, ASecondOneBringsTheFirstToTheFront) {
    WhileOpen("ShowAccountSettings", [&] {
        EXPECT_TRUE(ui->Login());
        server.Release();
    });
    EXPECT_TRUE(ui->ShowAccountSettings());
    WhileOpen("Login", [&] {
        EXPECT_TRUE(Later([&] { return ui->ShowAccountSettings(); }).get());
        server.Release();
    });
    EXPECT_TRUE(ui->Login());
    EXPECT_THAT(server.ReceivedNames(),
                ElementsAre("Handshake", "EnableOAuth2", "ShowAccountSettings",
                            "ActivateAccountSettingsDialog", "Login", "ActivateLoginDialog"));
}

TEST_F(Dialogs, OfThreadsThatAskTogetherOnlyOneEnters) {
    server.Hold("Login", 4);
    Meeting together(4);
    std::vector<std::future<bool>> callers;
    for (int i = 0; i < 4; ++i) {
        callers.push_back(Later([&] { return together.ArriveAndWait(), ui->Login(); }));
    }
    EXPECT_TRUE(server.Await("ActivateLoginDialog", 3) && server.Await("Login"));
    server.Release();
    for (auto& caller : callers) EXPECT_TRUE(caller.get());
    EXPECT_EQ(server.Received("Login").size(), 1u);
}

TEST_F(Dialogs, NeitherAFastReplyNorAQuitMessageSpoilsTheNextOne) {
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(ui->ShowAccountSettings());

    WhileOpen("Login", [&] {
        PostQuitMessage(7);
        poster = Later([&] {
            const std::string leftTheLoop = "Exited application modal state for request Login";
            Eventually([&] { return LogText().find(leftTheLoop) != std::string::npos; });
            server.Release();
        });
    });
    EXPECT_TRUE(ui->Login());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0)) continue;
    EXPECT_EQ(message.wParam, 7u);

    WhileOpen("Login", [&] { server.Release(); });
    EXPECT_TRUE(ui->Login());
}

TEST_F(Dialogs, EndEvenWhenTheHandlerOfASentMessageTakesTheirWakeUp) {
    pending = [&] {
        server.Release();
        for (MSG message; GetMessageW(&message, nullptr, 0, 0) && message.message != WM_USER;) continue;
    };
    server.Hold("Login");
    std::promise<void> returned;
    auto sender = Later([&] {
        if (server.Await("Login")) SendMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(&pending));
        const bool inTime = returned.get_future().wait_for(40s) == std::future_status::ready;
        PostMessageW(window, WM_NULL, 0, 0);
        return inTime;
    });
    EXPECT_TRUE(ui->Login());
    returned.set_value();
    EXPECT_TRUE(sender.get());
}

TEST_F(Dialogs, AShutDownFromInsideEndsThem) {
    WhileOpen("Login", [&] {
        module->UninitializeUI();
        client.reset();
        ui.reset();
    });
    runtime->ExecuteApplicationFrameCommand(L"ID_SIGN_IN");
    EXPECT_EQ(server.ReceivedNames().back(), "Goodbye");
}

std::wstring messageBox;

TEST_F(Dialogs, MenuCommandsRunTheirRequestsAndAFailedSwitchShowsAMessageBox) {
    SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM box, LPARAM) -> LRESULT {
            if (code != HCBT_ACTIVATE) return 0;
            wchar_t caption[64] = {}, text[64] = {};
            GetWindowTextW(reinterpret_cast<HWND>(box), caption, 64);
            if (!GetDlgItemTextW(reinterpret_cast<HWND>(box), 0xFFFF, text, 64)) return 0;
            messageBox = caption + L": "s + text;
            PostMessageW(reinterpret_cast<HWND>(box), WM_COMMAND, IDOK, 0);
            return 0;
        },
        nullptr, GetCurrentThreadId());

    for (const auto& [command, request, environment] : {std::tuple{L"ID_SIGN_IN", "Login", 0},
                                                        {L"ID_SIGN_OUT", "Logout", 0},
                                                        {L"ID_UPDATE_PROFILE", "ShowAccountSettings", 0},
                                                        {L"ID_Production_Server", "SetServer", 0},
                                                        {L"ID_Staging_Server", "SetServer", 1},
                                                        {L"ID_Development_Server", "SetServer", 2}}) {
        runtime->ExecuteApplicationFrameCommand(command);
        EXPECT_EQ(server.ReceivedNames().back(), request);
        EXPECT_EQ(server.Received().back()["Body"]["Server"].asInt(), environment);
    }
    EXPECT_EQ(messageBox, L"");
    server.Reply("SetServer", R"({"Result": false})");
    runtime->ExecuteApplicationFrameCommand(L"ID_Staging_Server");
    EXPECT_EQ(messageBox, L"Web Services: Failed to change server");
}

}  // namespace
}  // namespace Testing
