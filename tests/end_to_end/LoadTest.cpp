
#include "end_to_end/Host.h"

namespace Testing {
namespace {

constexpr size_t kHosts = 8;

struct Load : NewHost {
    std::vector<Process> StartHosts(const std::wstring& command, const std::wstring& more = L"") const {
        SetEnvironmentVariableW(L"TSWS_LOGLEVEL", L"warn");
        std::vector<Process> hosts;
        for (size_t i = 0; i < kHosts; ++i) {
            hosts.emplace_back(BinFolder() / "test_host.exe",
                               StandIn::Executable().wstring() + L" " + command + L" " + name + L" " + more,
                               output);
        }
        return hosts;
    }

    HANDLE NamedEvent(const wchar_t* suffix) const {
        return CreateEventW(nullptr, TRUE, FALSE, (name + suffix).c_str());
    }

    // What each host has sent to a server, which must have accepted all of it.
    static std::map<int, std::vector<std::string>> RequestsByHost(DWORD server) {
        std::map<int, std::vector<std::string>> requests;
        for (const Json::Value& entry : StandIn::JournalOf(server)) {
            if (!entry.isMember("Accepted")) continue;
            EXPECT_TRUE(entry["Accepted"].asBool()) << entry;
            requests[entry["Host"].asInt()].push_back(entry["MessageId"].asString());
        }
        return requests;
    }

    const std::wstring name = ScratchFolder().filename();
    const fs::path output = ScratchFolder() / "output.txt";
};

TEST_F(Load, HostsThatStartTogetherShareOneServerAndGetTheirOwnAnswers) {
    const HANDLE ready = CreateSemaphoreW(nullptr, 0, 99, (name + L".ready").c_str());
    const HANDLE go = NamedEvent(L".go");
    const std::vector<Process> hosts = StartHosts(L"load", L"25");
    for (size_t i = 0; i < kHosts; ++i) ASSERT_EQ(WaitForSingleObject(ready, 60'000), WAIT_OBJECT_0);
    SetEvent(go);
    for (const Process& host : hosts) EXPECT_EQ(host.Wait(100s), 0u);

    ASSERT_EQ(StandIn::Launched().size(), 1u);
    const auto requests = RequestsByHost(StandIn::Launched()[0]);
    EXPECT_EQ(requests.size(), kHosts);
    for (const auto& [host, names] : requests) EXPECT_EQ(names.size(), 8 * 25 + 3u);
    // A lock that is broken as abandoned says so in one or the other.
    EXPECT_THAT(ReadFile(output), Not(HasSubstr("mutex")));
    EXPECT_EQ(LogText(), "");
}

TEST_F(Load, HostsCarryOnWhileTheServerIsKilledAgainAndAgain) {
    const HANDLE stop = NamedEvent(L".stop");
    const std::vector<Process> hosts = StartHosts(L"endure");
    const auto servesAll = [](DWORD server) {
        const auto requests = RequestsByHost(server);
        return requests.size() == kHosts &&
               std::ranges::all_of(requests, [](const auto& sent) { return sent.second.back() == "GetUrl"; });
    };
    constexpr size_t kKills = 5;
    std::vector<StandIn> servers;
    for (size_t round = 0; round <= kKills; ++round) {
        if (round > 0) servers.back().Crash();
        std::int64_t pid = 0;
        ASSERT_TRUE(
            Eventually([&] { return manager->IsServerRunning() && manager->FindServerProcess(&pid); }));
        servers.emplace_back(pid);
        ASSERT_TRUE(Eventually([&] { return Sleep(100), servesAll(servers.back().Pid()); }));
    }
    SetEvent(stop);
    EXPECT_EQ(StandIn::Launched().size(), kKills + 1);
    for (size_t round = 1; round <= kKills; ++round) {
        for (const auto& [host, names] : RequestsByHost(servers[round].Pid())) {
            EXPECT_THAT(std::vector(names.begin(), names.begin() + 2),
                        ElementsAre("Handshake", "RestoreLogin"));
            EXPECT_EQ(std::ranges::count(names, "Handshake"), 1);
        }
    }

    // The hosts end when they hear of a logout, so events must be flowing again. Each host polls a
    // server from one connection, and the last server is the one that all of them now ask.
    ASSERT_TRUE(servers.back().Await("(poll)", kHosts));
    module->Initialize(true);
    extras->RaiseEvent(3, true);
    for (const Process& host : hosts) EXPECT_EQ(host.Wait(), 0u);
    EXPECT_THAT(ReadFile(output) + LogText(),
                testing::AllOf(Not(HasSubstr("Request timed out")), Not(HasSubstr("Removing the mutex"))));
}

}  // namespace
}  // namespace Testing
