#include "ipc/IpcServerInfoSharedMemory.h"
#include "server/AppStateManager.h"
#include "support/Bytes.h"
#include "support/RecordingLogger.h"
#include "support/ServerFixture.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using testing::HasSubstr;

std::string AppRecord(std::uint64_t pid, int state, const std::string& executable,
                      const std::string& process = "proc") {
    return LittleEndian(pid, 8) + LittleEndian(state, 4) + Padded(executable, 260) + Padded("srv", 260) +
           Padded(process, 260) + "\0\0\0\0\xFF\xFF\xFF\xFF"s + Padded("", 32);
}

struct Registries : ServerFixture {
    Registries() { dead.Wait(); }

    const Process live{BinFolder() / "test_child.exe", L"sleep"};
    const Process other{BinFolder() / "test_child.exe", L"sleep"};
    const Process dead{BinFolder() / "test_child.exe", L"exit 0"};
    const std::string exe = "D:\\other\\test_child.exe";
    const fs::path appStates = InterprocessFolder() / "TsSSOAppState-v2";
    const fs::path servers = InterprocessFolder() / "TsSSOIpcServers-v2";
};

TEST_F(Registries, OnlyLiveRecordsOfOtherProcessesThatMatchAreFound) {
    WriteFile(
        appStates,
        RecordBlock({AppRecord(GetCurrentProcessId(), 2, "unit_tests.exe"), AppRecord(dead.Pid(), 2, exe),
                     AppRecord(0, 2, exe), AppRecord(other.Pid(), 2, "reused-id.exe"),
                     AppRecord(other.Pid(), 2, exe).substr(0, 272), AppRecord(live.Pid(), 1, exe)}));
    AppStateManager& registry = AppStateSharedMemory();
    EXPECT_EQ(registry.GetAll().size(), 6u);
    EXPECT_TRUE(Eventually([&] { return registry.Find(L"", "", "").size() == 2; }));
    const auto found = registry.Find(L"C:/Srv/TEST_CHILD.EXE", "SRV", "PROC");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, live.Pid());
    EXPECT_TRUE(registry.WaitUntilRunning(dead.Pid(), 0));
    EXPECT_FALSE(registry.WaitUntilRunning(live.Pid(), 0));
}

TEST_F(Registries, TheFirstAliveMatchIsChosenOrElseTheLast) {
    EXPECT_EQ(GetAppState(L"", "", "proc"), AppState::NotRunning);
    for (const auto& [first, second, chosen] : {std::tuple{3, 2, 2}, {3, 4, 4}, {1, 2, 1}}) {
        WriteFile(appStates,
                  RecordBlock({AppRecord(live.Pid(), first, exe), AppRecord(other.Pid(), second, exe)}));
        EXPECT_EQ(GetAppState(L"", "", "proc"), static_cast<AppState>(chosen));
    }
}

TEST_F(Registries, EndpointsAreLookedUpByNameAndProcess) {
    WriteFile(
        servers,
        RecordBlock({EndpointRecord("srv", 1, dead.Pid()), EndpointRecord("srv.Events", 2, live.Pid()),
                     EndpointRecord("SRV", 3, live.Pid(), 86'399), EndpointRecord("srv", 0, other.Pid())}));
    const auto logger = std::make_shared<RecordingLogger>();
    IpcServerInfoSharedMemory registry("TsSSOIpcServers-v2", logger);
    const auto found = registry.GetServerInfo("srv", "Proc", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::tuple(found->port, found->pid, found->lastRequestTime),
              std::tuple(3u, live.Pid(), 86'399));
    EXPECT_TRUE(registry.GetServerInfo("srv", "proc", other.Pid()));
    EXPECT_FALSE(registry.HasServerInfo("srv", "proc", other.Pid()));
    EXPECT_FALSE(registry.GetServerInfo("srv", "", 0));
    EXPECT_THAT(
        logger->Text(),
        HasSubstr("    Server name: SRV\n    Port: 3\n    Executable: srv.exe\n    Process state: Running\n"
                  "    Last request time: 1970-01-01T23:59:59Z (86399)\nShared memory item 4:"));
}

TEST_F(Registries, TheStandInWritesTheSameBytesAndClearsTheDeadAway) {
    WriteFile(appStates, RecordBlock({AppRecord(dead.Pid(), 2, exe)}));
    const StandIn server = StartServer();
    EXPECT_TRUE(ReadFile(appStates) ==
                RecordBlock({AppRecord(server.Pid(), 2, StandIn::Executable().generic_string())}, 0x40000));
}

}  // namespace
}  // namespace Testing
