#include "end_to_end/Host.h"

namespace Testing {
namespace {

struct Events : Host {
    Events() {
        ui->AddObserver(&framed);
        runtime->AddObserver(&framed);
        ui->AddObserver(&shown);
        for (IWebServicesObserver* observer :
             {static_cast<IWebServicesObserver*>(&full), static_cast<IWebServicesObserver*>(&basic)}) {
            client->AddObserver(observer);
            client->AddObserver(observer);
        }
        client->AddObserver(nullptr);
    }

    FullObserver full{"full"};
    BasicObserver<> basic{"basic"};
    UiObserver shown{"ui"};
    RuntimeObserver framed{"runtime"};
};

TEST_F(Events, ReachTheirObserversByNameThroughTheHookAndByNumberWhenRaised) {
    const std::pair<const char*, const char*> events[] = {
        {"AccountCreated",
         "full.AccountCreated basic.AccountCreated ui.AccountCreated runtime.AccountCreated "},
        {"loggedin", "full.LoggedIn basic.LoggedIn ui.LoggedIn runtime.LoggedIn "},
        {"LoginRestored", ""},
        {"LoggedOut", "full.LoggedOut basic.LoggedOut ui.LoggedOut runtime.LoggedOut "},
        {"TokenRefreshed",
         "full.TokenRefreshed basic.TokenRefreshed ui.TokenRefreshed runtime.TokenRefreshed "},
        {"AboutToLogout", "runtime.AboutToLogout "},
        {"LoggingOut", "full.LoggingOut basic.LoggingOut "},
        {"ServerChanged", "full.ServerChanged basic.ServerChanged runtime.ServerChanged "},
        {"OAuth2TokenRefreshed", "full.OAuth2TokenRefreshed "},
        {"TokenAcquired", ""},
        {"TokenAvailable", "full.TokenAvailable "},
        {"OAuth2Enabled", ""},
        {"OAuth2Disabled", ""},
        {"OAuth2TokenAcquired", ""},
        {"OAuth2TokenAvailable", "full.OAuth2TokenAvailable "},
        {"OAuth2TokenDiscarded", "full.OAuth2TokenDiscarded "},
        {"TokenQueryFailed", "full.TokenQueryFailed "},
        {"OAuth2TokenQueryFailed", "full.OAuth2TokenQueryFailed "},
        {"Reconnected", "full.Reconnected "},
        {"LoginDialogTimeoutInTsSSOServer", "full.Timeout basic.Timeout ui.Timeout "},
        {"SomethingNew", ""},
    };
    const DWORD guiThread = GetCurrentThreadId();
    full.reaction = [&] { EXPECT_EQ(GetCurrentThreadId(), guiThread); };
    for (int id = 0; const auto& [name, heard] : events) {
        EXPECT_EQ(Deliver(Event(name)), id == 18 ? "" : heard);
        extras->RaiseEvent(id++, false);
        EXPECT_EQ(Listener::TakeHeard(), heard);
    }
    EXPECT_THAT(server.Received("RaiseEvent"), testing::IsEmpty());
}

TEST_F(Events, RaisedForAllReachTheOtherHostsAndNotTheRaiser) {
    const std::wstring name = ScratchFolder().filename();
    // Already set, so that the other host sends nothing and only waits to hear of a logout.
    const std::shared_ptr<void> stop(CreateEventW(nullptr, TRUE, TRUE, (name + L".stop").c_str()),
                                     CloseHandle);
    const Process other(BinFolder() / "test_host.exe", StandIn::Executable().wstring() + L" endure " + name,
                        ScratchFolder() / "output.txt");
    ASSERT_TRUE(server.Await("(poll)", 2));
    extras->RaiseEvent(3, true);
    EXPECT_EQ(Listener::TakeHeard(), "full.LoggedOut basic.LoggedOut ui.LoggedOut runtime.LoggedOut ");
    EXPECT_EQ(other.Wait(), 0u);
    // Events keep their order, so a logout from the server would come first.
    EXPECT_EQ(Deliver(Event("AccountCreated")),
              "full.AccountCreated basic.AccountCreated ui.AccountCreated runtime.AccountCreated ");
}

TEST_F(Events, WaitUntilTheyAreProcessedOrCleared) {
    Arrive(Event("LoggingOut"));
    extras->ClearPendingEvents();
    EXPECT_FALSE(client->ProcessEvents());
    for (const char* junk : {"", "no json", "[1]"}) {
        Arrive(junk);
        EXPECT_FALSE(client->ProcessEvents());
    }
    EXPECT_THAT(LogText(), HasSubstr("ERROR Failed to decode event: 7 bytes"));
    EXPECT_EQ(Listener::TakeHeard(), "");

    Arrive(Event("AboutToLogout"));
    EXPECT_TRUE(Later([&] { return client->ProcessEvents(); }).get());
    EXPECT_EQ(Listener::TakeHeard(), "runtime.AboutToLogout ");
}

TEST_F(Events, ATokenEventWithAKeyIsForTheHostsThatHaveIt) {
    const auto store = [&](Server environment, const std::string& key) {
        WebServicesConfiguration configuration;
        configuration.SetServer(environment);
        configuration.SetConsumerKey(std::wstring(key.begin(), key.end()).c_str());
        client->SetConfiguration(configuration);
    };
    store(Production, "*** no Base64 ***");
    // Blanks carry the real key beyond the first 255 characters.
    store(Staging, std::string(200, ' ') + ReadFile(BinFolder() / "vectors/short.rsa.b64"));

    for (const char* body : {R"({"ConsumerKey": "the consumer KEY"})", R"({"ConsumerKey": ""})", "7"}) {
        EXPECT_EQ(Deliver(Event("TokenAvailable", body)), "full.TokenAvailable ") << body;
    }
    for (const char* body : {R"({"ConsumerKey": "another"})", R"({"ConsumerKey": {}})"}) {
        EXPECT_EQ(Deliver(Event("TokenRefreshed", body)), "ui.TokenRefreshed runtime.TokenRefreshed ")
            << body;
    }
}

TEST_F(Events, PriorityComesBeforeTheOrderOfRegistration) {
    struct Ranked : BasicObserver<>, IWebServicesObserverPrivate {
        using BasicObserver::BasicObserver;
        int GetPriority() override { return std::stoi(name); }
    } late("101"), level("100"), early("10");
    for (Ranked* observer : {&late, &level, &early}) client->AddObserver(observer);
    EXPECT_EQ(Deliver(Event("LoggingOut")),
              "10.LoggingOut full.LoggingOut basic.LoggingOut 100.LoggingOut 101.LoggingOut ");
}

TEST_F(Events, AnObserverMayChangeTheListsOrThrow) {
    std::vector<UiObserver> newcomers(50, UiObserver("new"));
    UiObserver second("second");
    ui->AddObserver(&second);
    full.reaction = [&] {
        client->RemoveObserver(&full);
        client->RemoveObserver(&basic);
        throw std::runtime_error("from the host");
    };
    shown.reaction = [&] {
        for (UiObserver& newcomer : newcomers) ui->AddObserver(&newcomer);
        ui->RemoveObserver(&second);
    };
    framed.reaction = [&] { runtime->RemoveObserver(&framed); };
    EXPECT_EQ(Deliver(Event("LoggedIn")), "full.LoggedIn ui.LoggedIn runtime.LoggedIn ");
    EXPECT_EQ(Deliver(Event("ServerChanged")), "");
}

TEST_F(Events, AnObserverMayShutTheLibraryDown) {
    full.reaction = [&] {
        module->UninitializeUI();
        client.reset();
        ui.reset();
    };
    EXPECT_EQ(Deliver(Event("LoggedIn")), "full.LoggedIn ");
    EXPECT_FALSE(module->IsInitialized());
}

// As the example meets it: nobody can see when the library polls.
using UnsteeredServer = NewHost;

TEST_F(UnsteeredServer, KeepsTheEventsOfAHostThatHasYetToPoll) {
    manager->SetCommandLineArguments({});
    module->InitializeUI(true);
    UiObserver observer("ui");
    factory->GetSSOClientUI()->AddObserver(&observer);
    ASSERT_TRUE(manager->QuitServer(5000));
    // Starts another server, which publishes before the library has found its events.
    EXPECT_TRUE(factory->GetSSOClient()->CompleteLogin());
    EXPECT_TRUE(PumpUntil([] { return Listener::TakeHeard() == "ui.LoggedIn "; }));
}

}  // namespace
}  // namespace Testing
