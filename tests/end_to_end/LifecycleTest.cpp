#include "end_to_end/Host.h"

namespace Testing {
namespace {

using Lifecycle = NewHost;

TEST_F(Lifecycle, InitialisationsAreCountedAndTheServerOutlivesThem) {
    module->SetProductName(L"Viewer");
    EXPECT_EQ(factory->GetSSOClient(), nullptr);
    EXPECT_TRUE(module->Initialize(false) && module->Initialize(R"({"type": 2})") &&
                module->InitializeUI(true) && module->InitializeUI(true));
    EXPECT_NE(Runtime(), nullptr);
    EXPECT_TRUE(module->UninitializeUI() && module->IsUIInitialized());
    EXPECT_TRUE(module->UninitializeUI() && module->Uninitialize() && module->IsInitialized());
    EXPECT_EQ(factory->GetSSOClientUI(), nullptr);
    EXPECT_EQ(GetSSOClientFactory(), factory);

    EXPECT_TRUE(module->Uninitialize() && module->Uninitialize() && !module->IsInitialized());
    EXPECT_EQ(Runtime(), nullptr);
    EXPECT_NE(GetSSOClientFactory(), factory);
    EXPECT_EQ(GetSSOClientFactory()->GetSSOServerManager(), manager);
    module->Initialize(R"({"type": 2})");

    const StandIn server = CurrentServer();
    EXPECT_THAT(server.ReceivedNames(), ElementsAre("Handshake", "EnableOAuth2", "EnableOAuth2", "Goodbye",
                                                    "Handshake", "EnableOAuth2"));
    const auto received = server.Received();
    EXPECT_EQ(received.at(0)["Body"],
              Parse("{'ProductName': 'Viewer', 'Pid': " + std::to_string(GetCurrentProcessId()) +
                    ", 'ExecutableFile': '" + BinFolder().generic_string() +
                    "/end_to_end_tests.exe', 'TsSSOClientVersion': '" TSSSO_VERSION "'}"));
    EXPECT_EQ(received.at(2)["Body"], Parse("{'Enable': true}"));
    EXPECT_TRUE(received.at(5)["Body"].isMember("OAuth2TokenSpec"));
}

TEST_F(Lifecycle, TheBannerNamesTheVersionOfTheFile) {
    const auto logger = factory->GetSSOLogger()->GetLogger(L"Mine");
    EXPECT_EQ(factory->GetSSOLogger()->GetLogger(L"Mine"), logger);
    logger->LogWarn(L"from the host");
    EXPECT_THAT(LogText(), HasSubstr("WARN from the host"));

    char resource[4096];
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    ASSERT_TRUE(
        GetFileVersionInfoW((BinFolder() / "TsSSOClient.dll").c_str(), 0, sizeof resource, resource) &&
        VerQueryValueW(resource, L"\\", reinterpret_cast<void**>(&info), &size));
    std::ostringstream banner;
    banner << "TsSSOClient.dll module loaded (Version: " << HIWORD(info->dwFileVersionMS) << '.'
           << LOWORD(info->dwFileVersionMS) << '.' << HIWORD(info->dwFileVersionLS) << '.'
           << LOWORD(info->dwFileVersionLS) << " Config: x64-Release Elevated: ";
    EXPECT_THAT(LogText(), HasSubstr(banner.str()));
}

TEST_F(Lifecycle, WithoutAServerOrALogConfigurationEverythingJustFails) {
    manager->SetServerPaths(nullptr, L"C:/absent.exe");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(module->Initialize(true));
    EXPECT_FALSE(factory->GetSSOClient()->IsLoggedIn());
    EXPECT_TRUE(module->Uninitialize());
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::AllOf(HasSubstr("Failed to locate log configuration file WebServices.logconfig in "
                                         "the following search paths:\n" +
                                         BinFolder().generic_string()),
                               HasSubstr("Failed to launch SSO process C:/absent.exe")));
}

TEST_F(Lifecycle, RequestsThatNeedNoClientWorkWithoutAnInitialisation) {
    EXPECT_FALSE(extras->RestoreLogin(true) || extras->SetUrlOverrides(Staging, {}) ||
                 extras->ClearUrlOverrides(Staging));
    extras->RaiseEvent(1, true);
    extras->ClearPendingEvents();
    EXPECT_EQ(extras->GetUrl(L"key"), L"https://sso.example/key");
    EXPECT_THAT(CurrentServer().ReceivedNames(), ElementsAre("Handshake", "GetUrl"));
}

using ShutDown = Host;

TEST_F(ShutDown, FailsRunningRequestsAndTheObjectsThatWereKept) {
    // They take up all connections, and the goodbye itself is answered only after they have failed.
    server.Hold("GetUserId", 5);
    server.Hold("Goodbye");
    std::vector<std::future<int>> running;
    for (int i = 0; i < 5; ++i) running.push_back(Later([&] { return client->GetUserId(nullptr, 0); }));
    ASSERT_TRUE(server.Await("GetUserId", 5));
    auto shutDown = Later([&] { module->UninitializeUI(); });
    for (auto& request : running) EXPECT_EQ(request.get(), 0);
    EXPECT_TRUE(server.Await("Goodbye"));
    server.Release();
    shutDown.get();
    EXPECT_THAT(LogText(),
                testing::AllOf(Not(HasSubstr("timed out")), HasSubstr("Uninitialized SSO client")));

    for (int i = 0; i < 2; ++i, client.reset()) {
        EXPECT_FALSE(ui->Login() || ui->Logout() || ui->ShowAccountSettings() || ui->GetParentWindow());
    }
    EXPECT_EQ(server.ReceivedNames().back(), "Goodbye");
}

TEST_F(ShutDown, AStartUpOnAnotherThreadWaitsForItsEnd) {
    server.Script("Goodbye", Parse("{'DelayMs': 300}"));
    auto shutDown = Later([&] { module->UninitializeUI(); });
    ASSERT_TRUE(server.Await("Goodbye"));
    module->InitializeUI(false);
    shutDown.get();
    ASSERT_TRUE(server.Await("(poll)", 2));

    UiObserver observer("ui");
    factory->GetSSOClientUI()->AddObserver(&observer);
    EXPECT_TRUE(factory->GetSSOClient()->CompleteLogin());
    EXPECT_TRUE(PumpUntil([] { return Listener::TakeHeard() == "ui.LoggedIn "; }));
}

TEST_F(ShutDown, EndsTheWaitForAServerThatNeverGetsReady) {
    server.Crash();
    manager->SetCommandLineArguments({"--stay-starting"});
    const size_t logged = LogText().size();
    auto running = Later([&] { return client->IsLoggedIn(); });
    ASSERT_TRUE(Eventually([&] { return LogText().find("not ready yet", logged) != std::string::npos; }));
    module->UninitializeUI();
    EXPECT_FALSE(running.get());
    EXPECT_THAT(LogText(), Not(HasSubstr("Timed out after")));
}

TEST_F(ShutDown, AClientThatWasKeptHasNoPendingEvents) {
    module->UninitializeUI();
    module->Initialize(false);
    ASSERT_TRUE(server.Await("(poll)", 2));
    const auto kept = std::exchange(client, factory->GetSSOClient());
    Arrive(Event("LoggedIn"));
    EXPECT_FALSE(kept->HasPendingEvents() || kept->ProcessEvents());
    EXPECT_TRUE(client->ProcessEvents());
}

TEST_F(Lifecycle, AHostThatIsEndingStartsNoServer) {
    const Process host(BinFolder() / "test_host.exe",
                       StandIn::Executable().wstring() + L" leave configured plug-in");
    EXPECT_EQ(host.Wait(), 42u);
    EXPECT_THAT(LogText(),
                testing::AllOf(HasSubstr("Creating SSO client object"), Not(HasSubstr("Launching")),
                               Not(HasSubstr("Entering application modal state"))));
}

TEST_F(Lifecycle, AHostMayLeaveAtAnyMoment) {
    manager->StartServer(40'000, nullptr);
    // With so much to log, the library's threads are likely to be stopped inside log4cplus.
    SetEnvironmentVariableW(L"TSWS_LOGLEVEL", L"trace");
    for (const std::wstring state : {L"loaded", L"asked", L"initialized", L"asking", L"busy", L"finished"}) {
        for (const wchar_t* how : {L" return", L" ExitProcess", L" FreeLibrary", L" plug-in"}) {
            const Process host(BinFolder() / "test_host.exe",
                               StandIn::Executable().wstring() + L" leave " + state + how);
            EXPECT_EQ(host.Wait(), 42u) << state + how;
        }
    }
}

}  // namespace
}  // namespace Testing
