#include <thread>

#include "end_to_end/Host.h"

namespace Testing {
namespace {

struct Recovery : Host {
    Recovery() { client->AddObserver(&observer); }

    FullObserver observer{"host"};
};

TEST_F(Recovery, ANewServerGetsTheHostsStateBeforeTheRequest) {
    client->RestoreLogin();
    client->EnableOAuth2(R"({"type": 2, "scope": "s"})");
    client->EnableOAuth2(R"({"type": 2, "scope": "s", "legacy": true})");
    extras->SetUrlOverrides(Staging, {{L"k", L"v"}});
    extras->SetUrlOverrides(Development, {});
    extras->ClearUrlOverrides(Development);
    server.Crash();
    client->IsLoggedIn();
    EXPECT_THAT(CurrentServer().ReceivedNames(), ElementsAre("Handshake", "RestoreLogin", "IsLoggedIn"));

    WebServicesConfiguration configuration;
    for (const Server environment : {Development, Staging, Staging}) {
        configuration.SetServer(environment);
        client->SetConfiguration(configuration);
    }
    CurrentServer().Crash();
    observer.reaction = [&] { client->HasProxyInfo(); };
    client->IsLoggedIn();
    const StandIn third = CurrentServer();
    EXPECT_THAT(third.ReceivedNames(), ElementsAre("Handshake", "EnableOAuth2", "EnableOAuth2",
                                                   "SetUrlOverrides", "SetConfiguration", "SetConfiguration",
                                                   "RestoreLogin", "HasProxyInfo", "IsLoggedIn"));
    EXPECT_EQ(third.Received().at(2)["Body"]["OAuth2TokenSpec"]["legacy"], true);
    EXPECT_EQ(third.Received().at(4)["Body"]["WebServicesConfiguration"]["server"], 1);
    EXPECT_EQ(Listener::TakeHeard(), "host.Reconnected host.Reconnected ");
}

TEST_F(Recovery, TheWatchdogMovesOnToAServerThatSomebodyElseStarted) {
    const StandIn successor = ReplaceServer();
    PumpUntil([] { return true; });
    EXPECT_EQ(Listener::TakeHeard(), "host.Reconnected ");
    ASSERT_TRUE(successor.Await("(poll)"));
    successor.Publish(Event("LoggedIn"));
    EXPECT_TRUE(PumpUntil([] { return Listener::TakeHeard() == "host.LoggedIn "; }));
}

TEST_F(Recovery, AHungServerIsPingedAndKilledAndTheRequestSentAgain) {
    EXPECT_FALSE(extras->SetPingTestThreshold(14s));
    EXPECT_TRUE(extras->SetPingTestThreshold(15s));
    EXPECT_TRUE(extras->FreezeSSOServerProcess(Authenticate));
    EXPECT_EQ(extras->GetUrl(L"key"), L"https://sso.example/key");
    EXPECT_EQ(server.Wait(), 1u);
    EXPECT_EQ(server.Received("PingSSOServer").size(), 3u);
    EXPECT_THAT(CurrentServer().ReceivedNames(), ElementsAre("Handshake", "GetUrl"));
}

TEST_F(Recovery, OtherThreadsWaitForTheHandshakeAndTheRestoredState) {
    client->RestoreLogin();
    StandIn::AtStartup(
        "[{'StandIn': 'Script', 'MessageId': 'Handshake', 'Hold': true},"
        " {'StandIn': 'Script', 'MessageId': 'RestoreLogin', 'Hold': true}]");
    const StandIn successor = ReplaceServer();
    // An observer that opens a dialog needs a further thread to get through.
    observer.reaction = [&] { EXPECT_TRUE(ui->Login()); };
    std::vector<std::future<bool>> senders;
    for (const char* held : {"Handshake", "RestoreLogin"}) {
        const auto preparing = [] { return std::ranges::count(LogText(), '\n'); };
        for (int i = 0; i < 3; ++i) {
            const auto before = preparing();
            senders.push_back(Later([&] { return client->SetServer(Staging); }));
            EXPECT_TRUE(Eventually([&] { return preparing() > before; }) && successor.Await(held));
        }
        EXPECT_EQ(successor.ReceivedNames().back(), held);
        successor.Release();
    }
    for (auto& sender : senders) EXPECT_TRUE(sender.get());
    EXPECT_EQ(successor.Received("Handshake").size(), 1u);
    EXPECT_EQ(successor.ReceivedNames().at(1), "RestoreLogin");
}

TEST_F(Recovery, OtherThreadsMayChangeTheStateWhileItIsRestored) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&](std::stop_token stop) {
            WebServicesConfiguration configuration;
            for (int turn = 0; !stop.stop_requested(); ++turn) {
                const std::wstring text(turn % 500, L'x');
                configuration.SetServer(static_cast<Server>(turn % 3));
                configuration.SetFeatureName(text.c_str());
                client->SetConfiguration(configuration);
                extras->SetUrlOverrides(Staging, {{text, text}});
                extras->ClearUrlOverrides(Staging);
                factory->GetSSOLogger()->GetLogger(text + L"y");
                client->RemoveObserver(&observer);
                client->AddObserver(&observer);
            }
        });
    }
    for (int restart = 0; restart < 3; ++restart) {
        ASSERT_TRUE(Eventually([&] { return manager->IsServerRunning(); }));
        const StandIn current = CurrentServer();
        ASSERT_TRUE(current.Await("ClearUrlOverrides", 10));
        for (const Json::Value& request : current.Received()) EXPECT_TRUE(request["Accepted"].asBool());
        current.Crash();
        client->IsLoggedIn();
    }
}

TEST_F(Recovery, AHandshakeWithoutASessionFailsOneRequest) {
    const StandIn successor = ReplaceServer();
    for (const char* reply :
         {"", R"({"Result": true, "Body": {"SessionId": ""}})", R"({"Result": true, "Body": []})"}) {
        successor.Reply("Handshake", reply);
        EXPECT_FALSE(client->SetServer(Staging));
    }
    EXPECT_TRUE(client->SetServer(Staging));
    EXPECT_EQ(successor.Received("SetServer").size(), 1u);
    EXPECT_EQ(Listener::TakeHeard(), "host.Reconnected ");
}

TEST_F(Recovery, AHealthyServerIsReachedWhileAnotherHostHoldsTheLaunchLock) {
    WriteFile(InterprocessFolder() / "TsSSOLaunchLock", "\2\0\0\0\0\0\0\0\1\0\0\0"s);
    EXPECT_TRUE(client->SetServer(Staging));
    EXPECT_TRUE(fs::exists(InterprocessFolder() / "TsSSOLaunchLock"));
}

TEST_F(Recovery, AServerThatIsQuittingIsLeftForANewOne) {
    server.Command(Parse("{'StandIn': 'SetState', 'State': 3}"));
    EXPECT_TRUE(client->SetServer(Staging));
    EXPECT_THAT(server.Received("SetServer"), testing::IsEmpty());
}

}  // namespace
}  // namespace Testing
