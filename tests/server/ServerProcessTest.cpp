#include <future>
#include <set>

#include "server/QuitHandler.h"
#include "server/SSOServerManager.h"
#include "stdutil/NamedLock.h"
#include "support/Bytes.h"
#include "support/RecordingLogger.h"
#include "support/ServerFixture.h"
#include "support/Unix.h"

namespace Testing {
namespace {

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using testing::HasSubstr;

struct ServerProcess : ServerFixture {
    const std::shared_ptr<Tessaran::SSOServices::ISSOServerManager> manager = CreateSSOServerManager();
    const fs::path launchLock = InterprocessFolder() / "TsSSOLaunchLock";
    std::uint64_t pid = 0;
};

TEST_F(ServerProcess, SettingsComeBackByTheirBufferRules) {
    manager->SetServerPaths(L"C:\\Program Files\\Srv\\", L"D:\\Build\\SsoServer.exe");
    EXPECT_EQ(manager->GetServerExecutableInFolder(), L"C:/Program Files/Srv/SsoServer.exe");
    wchar_t folder[4] = {};
    manager->GetServerPaths(folder, 4, nullptr, 9);
    EXPECT_STREQ(folder, L"C:\\");

    char name[16] = "-";
    EXPECT_EQ(manager->GetEventServerName(name, -1) + manager->GetEventServerName(name, 10), 0);
    EXPECT_EQ(manager->GetEventServerName(name, 11), 10);
    EXPECT_STREQ(name, "srv.Events");

    manager->SetProcessName(nullptr);
    manager->SetServerName(nullptr);
    manager->SetServerPaths(nullptr, nullptr);
    EXPECT_EQ(manager->GetProcessName(name, 16) + manager->GetServerName(name, 16), 0);
    EXPECT_FALSE(manager->StartServer(0, nullptr));
}

TEST_F(ServerProcess, StartAddsTheNamesThatAreMissingAndFindsTheServerAfterwards) {
    EXPECT_FALSE(manager->IsServerRunning());
    const StandIn server = StartServer({"a b", "--server_name", "other", "--process_name=x"});
    EXPECT_EQ(server.Received("(start)").at(0)["Body"].toStyledString(),
              Parse("['--control', " + Json::valueToQuotedString(StandIn::ControlFolder().string().c_str()) +
                    ", 'a b', '--server_name', 'other', '--process_name=x', '--process_name', 'proc']")
                  .toStyledString());
    EXPECT_TRUE(manager->IsServerRunning());
    EXPECT_EQ(StartServer().Pid(), server.Pid());
    EXPECT_FALSE(fs::exists(launchLock));

    SetProcessName("another");
    std::int64_t found = -1;
    EXPECT_FALSE(manager->FindServerProcess(&found));
    EXPECT_EQ(found, 0);
    EXPECT_NE(StartServer().Pid(), server.Pid());
}

TEST_F(ServerProcess, CallersAtTheSameMomentLaunchOneServer) {
    std::vector<std::future<std::uint64_t>> callers;
    for (int i = 0; i < 8; ++i) {
        callers.push_back(std::async(std::launch::async, [] {
            std::uint64_t started = 0;
            return SSOServerProcess::Start({}, 40'000, started, {.launchLock = 40s}) ? started : 0;
        }));
    }
    std::set<std::uint64_t> pids;
    for (auto& caller : callers) pids.insert(caller.get());
    EXPECT_THAT(pids, testing::ElementsAreArray(StandIn::Launched()));
    EXPECT_EQ(pids.size(), 1u);
}

TEST_F(ServerProcess, AnAbandonedLaunchLockFailsOneStart) {
    WriteFile(launchLock, "\2\0\0\0\0\0\0\0\1\0\0\0"s);
    EXPECT_FALSE(SSOServerProcess::Start({}, 0, pid, {.launchLock = 50ms}));
    EXPECT_EQ(pid, 0u);
    EXPECT_TRUE(SSOServerProcess::Start({}, 0, pid, {.launchLock = 50ms}));
}

TEST_F(ServerProcess, ACallerWhoseTimeIsUpLeavesTheSuccessorOfAnAbandonedLaunchLockAlone) {
    const std::string held = "\2\0\0\0\0\0\0\0\1\0\0\0"s;
    // The caller finishes setting this file up, which shows that its wait has begun.
    WriteFile(launchLock, '\0' + held.substr(1));
    auto caller = std::async(std::launch::async, [&] { return SSOServerProcess::Start({}, 0, pid); });
    ASSERT_TRUE(Eventually([&] { return ReadFile(launchLock) == held; }));
    // Both in one step, or the caller could make a successor of its own.
    WriteFile(ScratchFolder() / "successor", held);
    RunUnix("mv " + UnixName(ScratchFolder() / "successor") + " " + UnixName(launchLock));
    EXPECT_FALSE(caller.get());
    EXPECT_EQ(ReadFile(launchLock), held);
}

TEST_F(ServerProcess, ALaunchLockWhoseNameIsALinkLeavesWhatItLeadsToAlone) {
    const fs::path victim = ScratchFolder() / "victim";
    WriteFile(victim / "file", "mine");
    const auto before = FilesBelow(victim);
    fs::create_directories(launchLock.parent_path());
    MakeLink(launchLock, victim / "file");
    SSOServerProcess::ConsoleCtrlHandler(CTRL_C_EVENT);
    EXPECT_TRUE(SSOServerProcess::Start({}, 0, pid));
    EXPECT_NE(pid, 0u);
    EXPECT_EQ(FilesBelow(victim), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(launchLock)));
}

TEST_F(ServerProcess, OnlyAServerThatIsReadyIsGivenWithoutTheLaunchLock) {
    const StandIn server = StartServer();
    WriteFile(launchLock, "\2\0\0\0\0\0\0\0\1\0\0\0"s);
    EXPECT_TRUE(SSOServerProcess::Start({}, 0, pid, {.launchLock = 50ms}));
    EXPECT_EQ(pid, server.Pid());
    server.Command(Parse("{'StandIn': 'SetState', 'State': 1}"));
    EXPECT_FALSE(SSOServerProcess::Start({}, 0, pid, {.launchLock = 50ms}));
}

TEST_F(ServerProcess, TheConsoleHandlerIsRegisteredOnceAndFreesTheLaunchLock) {
    StartServer();
    StartServer();
    EXPECT_TRUE(SetConsoleCtrlHandler(SSOServerProcess::ConsoleCtrlHandler, FALSE));
    EXPECT_FALSE(SetConsoleCtrlHandler(SSOServerProcess::ConsoleCtrlHandler, FALSE));

    WriteFile(launchLock, "held");
    EXPECT_FALSE(SSOServerProcess::ConsoleCtrlHandler(CTRL_C_EVENT));
    EXPECT_FALSE(fs::exists(launchLock));
}

TEST_F(ServerProcess, AServerThatNeverGetsReadyIsAFailureWithAPid) {
    EXPECT_FALSE(SSOServerProcess::Start({"--stay-starting"}, 200, pid));
    EXPECT_EQ(SSOServerProcess::FindServer(), pid);
    EXPECT_FALSE(manager->IsServerRunning());
}

TEST_F(ServerProcess, AProcessWithoutARecordIsAwaitedForTheSearchWindow) {
    ASSERT_TRUE(SSOServerProcess::Start({"--no-app-state"}, 0, pid));
    const Stopwatch watch;
    EXPECT_FALSE(SSOServerProcess::FindServer({.search = 600ms}));
    EXPECT_GE(watch.Elapsed(), 600ms);
}

TEST_F(ServerProcess, QuitEndsOurServerAndQuitAllActsOnlyWhileOursRuns) {
    const StandIn first = StartServer();
    SetProcessName("second");
    const StandIn second = StartServer();
    EXPECT_TRUE(manager->QuitServer(40'000));
    EXPECT_TRUE(second.HasEnded());
    EXPECT_TRUE(manager->QuitAllServers(40'000));
    EXPECT_FALSE(first.HasEnded());

    const StandIn third = StartServer();
    EXPECT_TRUE(manager->QuitAllServers(40'000));
    EXPECT_TRUE(first.HasEnded() && third.HasEnded());
}

TEST_F(ServerProcess, QuitReportsAServerThatDoesNotListenOrDoesNotEnd) {
    const StandIn lingering = StartServer({"--linger"});
    EXPECT_TRUE(manager->QuitServer(0));
    EXPECT_FALSE(manager->QuitServer(100));
    EXPECT_FALSE(manager->QuitAllServers(100));
    lingering.Crash();

    StartServer({"--ignore-quit"});
    for (const bool all : {false, true}) EXPECT_FALSE(SSOServerProcess::Quit(all, 0, {.quitSignal = 250ms}));
}

TEST(QuitSignal, WorksOnTheRecordsBytesAndNeverWaitsPastItsWindow) {
    const auto record = [](int mutex, int enterLock, int command, int waiters, int quit, int acknowledged) {
        return LittleEndian(mutex, 4) + LittleEndian(enterLock, 4) + LittleEndian(command, 4) +
               LittleEndian(waiters, 4) + LittleEndian(quit, 1) + LittleEndian(acknowledged, 1);
    };
    const fs::path file = InterprocessFolder() / "TsSSOQuit-v2-4242";
    for (const auto& [before, after, line] : {
             std::tuple{record(0, 0, 0, 0, 0, 1), record(0, 0, 0, 0, 1, 1),
                        "8 Quit signal TsSSOQuit-v2-4242 acknowledged"},
             {record(0, 0, 0, 1, 0, 0), record(0, 1, 1, 1, 1, 0),
              "2 Timed out while signaling quit TsSSOQuit-v2-4242"},
             {record(1, 0, 0, 0, 0, 1), record(1, 0, 0, 0, 0, 1), "2 Timed out"},
             {record(0, 0, 2, 1, 0, 0), record(0, 0, 2, 1, 1, 0), "2 Timed out"},
             {Padded("", 17), Padded("", 17), "2 Exception in QuitHandler::SendQuitSignal: "},
         }) {
        WriteFile(file, before);
        const auto logger = std::make_shared<RecordingLogger>();
        const bool succeeds = line[0] == '8';
        EXPECT_EQ(QuitHandler(logger, succeeds ? 40'000ms : 400ms).SendQuitSignal(QuitSignalName(4242)),
                  succeeds);
        EXPECT_EQ(ReadFile(file), after);
        EXPECT_THAT(logger->Text(), HasSubstr(line));
    }
    EXPECT_TRUE(QuitHandler(nullptr, 40s).SendQuitSignal("TsSSOQuit-v2-1"));
}

TEST(QuitSignal, NeverWritesThroughALink) {
    const fs::path victim = ScratchFolder() / "victim";
    WriteFile(victim / "record", Padded("", 18));
    const auto before = FilesBelow(victim);
    fs::create_directories(InterprocessFolder());
    MakeLink(InterprocessFolder() / "TsSSOQuit-v2-4242", victim / "record");
    const auto logger = std::make_shared<RecordingLogger>();
    EXPECT_FALSE(QuitHandler(logger, 400ms).SendQuitSignal(QuitSignalName(4242)));
    EXPECT_EQ(FilesBelow(victim), before);
    EXPECT_THAT(logger->Text(), HasSubstr("2 Exception in QuitHandler::SendQuitSignal: "));
}

}  // namespace
}  // namespace Testing
