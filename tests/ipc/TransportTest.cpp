#include <winsock2.h>

#include <future>
#include <set>

#include "ipc/TcpClient.h"
#include "ipc/TcpEventClient.h"
#include "support/Bytes.h"
#include "support/RecordingLogger.h"
#include "support/ServerFixture.h"

namespace Testing {
namespace {

using namespace Tessaran::Ipc;
using testing::HasSubstr;
using testing::Not;

constexpr char kPing[] = "PingSSOServer";
// Beyond the test's own time limit: a request that waits it out fails the test.
constexpr std::int64_t kForever = 600'000;

// The stand-in sends a ping's body back.
std::string Ping(const std::string& body = "7") {
    return R"({"Payload": {"MessageId": "PingSSOServer", "Body": )" + body + "}}";
}

struct Transport : ServerFixture {
    SendResult Send(std::int64_t timeoutMs = kForever, std::uint64_t serverPid = 0) {
        std::string response;
        const SendResult result = client->Send(Ping(), response, timeoutMs, serverPid);
        EXPECT_EQ(response,
                  result == SendResult::Answered ? "{\n\t\"Body\" : 7,\n\t\"Result\" : true\n}" : "");
        return result;
    }

    std::future<SendResult> SendLater(std::uint64_t serverPid = 0) {
        return std::async(std::launch::async, [this, serverPid] { return Send(kForever, serverPid); });
    }

    size_t ConnectionsUsed() const {
        std::set<int> numbers;
        for (const Json::Value& request : server.Received()) numbers.insert(request["Connection"].asInt());
        return numbers.size();
    }

    // Puts a bare listener in the server's place, announced as that of the process `pid`. Once two
    // connections wait to be accepted, further connects hang.
    SOCKET ListenAs(DWORD pid) const {
        const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size) + listen(listener, 1) +
                      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size),
                  0);
        server.Crash();
        DeleteFileW((InterprocessFolder() / "TsSSOIpcServers-v2").c_str());
        WriteFile(InterprocessFolder() / "TsSSOIpcServers-v2",
                  RecordBlock({EndpointRecord("srv", ntohs(address.sin_port), pid)}));
        return listener;
    }

    const StandIn server = StartServer();
    const std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::optional<TcpClient> client{std::in_place, 0, logger};
};

TEST_F(Transport, HeadersAreTheseBytes) {
    std::string response;
    EXPECT_EQ(client->Send("", response, kForever), SendResult::Answered);
    EXPECT_EQ(Send(), SendResult::Answered);
    EXPECT_EQ(TcpClient(0, nullptr, {.useHeader64 = true}).Send("{}", response, kForever),
              SendResult::Answered);
    TcpEventClient events({}, nullptr);
    events.Start();
    ASSERT_TRUE(server.Await("(poll)"));

    const auto header = [](std::string hex) {
        std::erase(hex, ' ');
        return hex.append(112 - hex.size(), '0');
    };
    const auto requests = server.Received();
    EXPECT_EQ(requests.at(0)["Header"], header("3800000000000000 0000000000000000 01000000 312E30"));
    EXPECT_EQ(requests.at(1)["Header"], header("3800000000000000 3600000000000000 01000000 312E30"));
    EXPECT_EQ(requests.at(2)["Header"], header("3800000000000000 0200000000000000 0100000000000000 312E30"));
    EXPECT_EQ(server.Received("(poll)")[0]["Header"],
              header("3800000000000000 0000000000000000 03000000 312E30"));
}

TEST_F(Transport, LargeMessagesPassAndAreLoggedMaskedAndCut) {
    const std::string large(1 << 20, 'x');
    std::string response;
    ASSERT_EQ(client->Send(Ping(R"({"Password": "hush", "Z": ")" + large + "\"}"), response, kForever),
              SendResult::Answered);
    EXPECT_TRUE(Parse(response)["Body"]["Z"] == large);
    EXPECT_THAT(logger->Text(), testing::AllOf(HasSubstr("x... <truncated>\n"), Not(HasSubstr("hush"))));
    EXPECT_LT(logger->Text().size(), 5000u);
}

TEST_F(Transport, ABrokenReplyFailsOnlyItsOwnRequest) {
    const std::string tooLarge = Padded(LittleEndian(56, 8) + LittleEndian((16 << 20) + 1, 8), 56);
    for (const auto& [raw, hangUp] : {std::pair{""s, true},
                                      {Frame("half a frame").substr(0, 20), true},
                                      {Frame("half a frame").substr(0, 60), true},
                                      {std::string(300, 'G'), false},
                                      {tooLarge, false}}) {
        const size_t logged = logger->Text().size();
        server.Script(kPing, Parse("{'Raw': '" + Base64(raw) + (hangUp ? "', 'HangUp': true}" : "'}")));
        EXPECT_EQ(Send(), SendResult::Failed);
        EXPECT_THAT(logger->Text().substr(logged), HasSubstr("Failed to read from socket at port "));
        EXPECT_EQ(Send(), SendResult::Answered);
    }
    EXPECT_EQ(server.Received().size(), 10u);
}

TEST_F(Transport, AnOddReplyDoesNotShiftTheNextOne) {
    for (const std::string& raw :
         {LittleEndian(8, 8) + Frame("odd").substr(8), Frame("odd") + Frame("unasked")}) {
        server.Script(kPing, Parse("{'Raw': '" + Base64(raw) + "'}"));
        std::string response;
        EXPECT_EQ(client->Send(Ping(), response, kForever), SendResult::Answered);
        EXPECT_EQ(response, "odd");
        EXPECT_EQ(Send(), SendResult::Answered);
    }
}

TEST_F(Transport, CallsInSequenceShareOneConnectionWhichEndsWhenIdle) {
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Send(), SendResult::Answered);
    EXPECT_EQ(ConnectionsUsed(), 1u);

    client.emplace(0, logger, TransportOptions{.idleLimit = 1ms});
    EXPECT_EQ(Send(), SendResult::Answered);
    EXPECT_TRUE(Eventually(
        [&] { return logger->Has("ending connection thread since connection has been idle for 1ms"); }));
    EXPECT_EQ(Send(), SendResult::Answered);
    EXPECT_EQ(ConnectionsUsed(), 3u);
}

TEST_F(Transport, EachWaitingRequestGetsAConnectionUpToFive) {
    for (size_t round = 0; round < 20; ++round) {
        client.emplace(0, nullptr);
        ASSERT_EQ(Send(), SendResult::Answered);  // Leaves one idle connection, for all to count on.
        server.Hold(kPing, 5);
        std::vector<std::future<SendResult>> senders;
        for (int i = 0; i < 6; ++i) senders.push_back(SendLater());
        EXPECT_TRUE(server.Await(kPing, round * 7 + 6));
        server.Release();
        for (auto& sender : senders) EXPECT_EQ(sender.get(), SendResult::Answered);
    }
    EXPECT_EQ(ConnectionsUsed(), 20u * 5);
}

TEST_F(Transport, ARequestThatTimedOutIsStillDeliveredAndItsReplyDropped) {
    server.Script(kPing, Parse("{'Hold': true, 'Reply': '" + Base64("late") + "'}"));
    EXPECT_EQ(Send(0), SendResult::TimedOut);
    EXPECT_TRUE(server.Await(kPing));
    server.Release();
    EXPECT_EQ(Send(), SendResult::Answered);
}

TEST_F(Transport, AnAbsentServerFailsARequestAfterTheConnectWait) {
    server.Crash();
    client.emplace(0, logger, TransportOptions{.connectWait = 200ms});
    EXPECT_EQ(Send(), SendResult::Failed);
    EXPECT_TRUE(logger->Has("Timed out while waiting for server info in shared memory"));
}

TEST_F(Transport, AServerThatTheLastLookFindsIsStillTried) {
    server.Crash();
    client.emplace(0, logger, TransportOptions{.connectWait = 1ms});
    logger->On("Waiting.", [] { StartServer(); });
    EXPECT_EQ(Send(), SendResult::Answered);
}

TEST_F(Transport, ARequestThatCanGetNoWorkerHasFailedAndNotTimedOut) {
    Tessaran::SSO::SetServerName("");
    client.emplace(0, logger);
    EXPECT_EQ(Send(1000), SendResult::Failed);
}

TEST_F(Transport, ARequestFollowsARestartedServerUnlessItIsBoundToTheOldOne) {
    server.Hold(kPing, 2);
    auto free = SendLater();
    auto bound = SendLater(server.Pid());
    ASSERT_TRUE(server.Await(kPing, 2));
    const StandIn successor = StartRival();
    server.Crash();
    EXPECT_EQ(free.get(), SendResult::Answered);
    EXPECT_EQ(bound.get(), SendResult::Failed);
    EXPECT_EQ(successor.Received().size(), 1u);
}

TEST_F(Transport, AConnectionLeavesAServerThatWasReplacedButStillAnswers) {
    EXPECT_EQ(Send(), SendResult::Answered);
    const StandIn successor = StartRival();
    client->SetServerPid(successor.Pid());
    EXPECT_EQ(Send(), SendResult::Answered);
    EXPECT_EQ(successor.Received().size(), 1u);
}

TEST_F(Transport, StopFailsRunningAndWaitingRequestsAndResendsNothing) {
    server.Hold(kPing, 7);
    std::vector<std::future<SendResult>> senders;
    for (int i = 0; i < 7; ++i) senders.push_back(SendLater());
    ASSERT_TRUE(server.Await(kPing, 5));
    client->DisconnectAll();
    for (auto& sender : senders) EXPECT_EQ(sender.get(), SendResult::Failed);
    EXPECT_EQ(Send(), SendResult::Failed);
    EXPECT_EQ(server.Received().size(), 5u);
}

TEST_F(Transport, StopReturnsWhereverTheThreadIs) {
    server.Command(Parse("{'StandIn': 'Freeze'}"));
    for (int i = 0; i < 150; ++i) {
        client.emplace(0, nullptr);
        Send(i % 15);
    }
    client.reset();
}

TEST_F(Transport, StopEndsAConnectThatBlocks) {
    ListenAs(GetCurrentProcessId());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Send(200), SendResult::TimedOut);
    client.reset();
    EXPECT_THAT(logger->Text(), HasSubstr("Failed to connect to server at port "));
}

TEST_F(Transport, RequestsAndTheirWorkersDoNotOutliveAServerWhoseSocketsStaySilent) {
    const Process owner(BinFolder() / "test_child.exe", L"sleep");
    ListenAs(owner.Pid());
    client.emplace(owner.Pid(), logger, TransportOptions{.connectWait = 600s});
    // One is left reading and one writing; their senders have gone, so nobody else watches for them.
    std::string response;
    for (const auto& [message, line] :
         {std::pair{""s, "Reading from socket"}, {std::string(16 << 20, 'x'), "(16777272 bytes"}}) {
        EXPECT_EQ(client->Send(message, response, 0, owner.Pid()), SendResult::TimedOut);
        ASSERT_TRUE(Eventually([&] { return logger->Has(line); }));
    }
    // Three are left connecting, and the others in the queue.
    std::vector<std::future<SendResult>> senders;
    for (int i = 0; i < 5; ++i) senders.push_back(SendLater(owner.Pid()));
    EXPECT_EQ(Send(1000, owner.Pid()), SendResult::TimedOut);
    EXPECT_THAT(logger->Text(), Not(HasSubstr("Failed")));

    owner.Kill();
    for (auto& sender : senders) EXPECT_EQ(sender.get(), SendResult::Failed);
    EXPECT_TRUE(Eventually([&] { return !client->IsBusy(); }));
}

TEST_F(Transport, ARequestFailsWithItsServerWhileItWaitsForAPortOrAWorker) {
    client.emplace(0, logger, TransportOptions{.connectWait = 600s});
    const Process unannounced(BinFolder() / "test_child.exe", L"sleep");
    client->SetServerPid(unannounced.Pid());
    logger->On("Waiting.", [&] { unannounced.Kill(); });
    EXPECT_EQ(Send(kForever, unannounced.Pid()), SendResult::Failed);
    EXPECT_TRUE(Eventually([&] { return !client->IsBusy(); }));

    client->SetServerPid(server.Pid());
    server.Hold(kPing, 5);
    std::vector<std::future<SendResult>> dialogs;
    for (int i = 0; i < 5; ++i) dialogs.push_back(SendLater(server.Pid()));
    EXPECT_TRUE(server.Await(kPing, 5));
    EXPECT_EQ(Send(20'000, unannounced.Pid()), SendResult::Failed);
    server.Release();
    for (auto& dialog : dialogs) EXPECT_EQ(dialog.get(), SendResult::Answered);
}

TEST_F(Transport, AReplyThatCameBeforeItsServerEndedIsDelivered) {
    const Process owner(BinFolder() / "test_child.exe", L"sleep");
    const SOCKET listener = ListenAs(owner.Pid());
    logger->On("Reading from socket", [&] {
        const std::string reply = Frame("last words");
        send(accept(listener, nullptr, nullptr), reply.data(), static_cast<int>(reply.size()), 0);
        owner.Kill();
        Sleep(500);  // A worker that is slow, so that the sender notices the end first.
    });
    std::string response;
    EXPECT_EQ(client->Send("", response, kForever, owner.Pid()), SendResult::Answered);
    EXPECT_EQ(response, "last words");
}

TEST_F(Transport, ThePollerLeavesAReplacedServerThatNeverAnswers) {
    const StandIn successor = StartRival();
    server.Hold("(poll)");
    successor.Hold("(poll)");
    TcpEventClient events({}, logger);
    events.SetServerPid(server.Pid());
    // First just before its read begins, then in the middle of one.
    logger->On("Reading from socket", [&] {
        EXPECT_TRUE(server.Await("(poll)"));
        events.SetServerPid(successor.Pid());
    });
    events.Start();
    ASSERT_TRUE(successor.Await("(poll)"));
    events.SetServerPid(server.Pid());
    EXPECT_TRUE(server.Await("(poll)", 2));
}

TEST_F(Transport, EventsQueueInOrderAcrossARestartUntilStop) {
    std::atomic<int> arrived = 0;
    TcpEventClient events([&] { ++arrived; }, logger);
    EXPECT_TRUE(events.Start() && events.Start());
    ASSERT_TRUE(server.Await("(poll)"));
    server.Publish("one");
    ASSERT_TRUE(Eventually([&] { return arrived == 1; }));
    server.Crash();
    const StandIn successor = StartServer();
    ASSERT_TRUE(successor.Await("(poll)"));
    for (const char* event : {"two", "three"}) successor.Publish(event);
    ASSERT_TRUE(Eventually([&] { return arrived == 3; }));

    std::string event;
    EXPECT_TRUE(events.GetEvent(event) && event == "one");
    EXPECT_TRUE(events.GetEvent(event) && event == "two");
    events.Stop();
    EXPECT_FALSE(events.GetEvent(event));
    EXPECT_EQ(server.Received("(poll)").size(), 1u);
}

}  // namespace
}  // namespace Testing
