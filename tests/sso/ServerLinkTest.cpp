// The recovery whose real waits are too long for an end-to-end test, still with real processes.
#include "sso/ServerLink.h"

#include <future>

#include "support/ServerFixture.h"

namespace Testing {
namespace {

using namespace Tessaran::SSO;
using testing::HasSubstr;

struct Link : ServerFixture {
    Link() {
        WriteFile(
            ScratchFolder() / "WebServices.logconfig",
            "log4cplus.rootLogger=INFO, "
            "file\nlog4cplus.appender.file=log4cplus::FileAppender\nlog4cplus.appender.file.File=log.txt\n");
        SetEnvironmentVariableW(L"TSWS_LOGFILEDIR", ScratchFolder().c_str());
    }

    // Makes one request go through, so a test starts with a session already counted: `sessions` is
    // 1 afterwards. A failing ASSERT_TRUE leaves just this function, not the test that called it.
    void Connect(
        const LinkTimings& timings, const std::function<void()>& restoreState = [] {}) {
        link = std::make_shared<ServerLink>(SessionCallbacks{restoreState, [this] { ++sessions; }}, timings);
        ASSERT_TRUE(link->SendRequest("GetServer", {}, 40s).result);
    }

    // Lets one request time out on a server whose last answer is said to have been at `time`.
    bool TimeOut(std::int64_t time, std::chrono::milliseconds timeout = 1000ms) {
        // The stored time has to be in place before the request is held, because it decides what
        // happens once the request times out. The result is true if the request was answered after
        // all, for example by another server when the silent one was killed.
        server.Command(Parse("{'StandIn': 'SetLastRequestTime', 'Time': " + std::to_string(time) + "}"));
        server.Hold("GetServer");
        return link->SendRequest("GetServer", {}, timeout).answered;
    }

    static std::string LogText() { return ReadFile(ScratchFolder() / "log.txt"); }

    const StandIn server = StartServer();
    std::shared_ptr<ServerLink> link;
    int sessions = 0;
};

TEST_F(Link, AServerHeardFromLatelyIsNotPinged) {
    Connect({});
    // With 0 stored, the log speaks of 2s, the length of this request's timeout, and not of the
    // seconds since 1970.
    EXPECT_FALSE(TimeOut(0, 2000ms));
    EXPECT_THAT(LogText(), HasSubstr("Finished SSO server process check. Server responded 2s ago at "));
    EXPECT_FALSE(TimeOut(std::time(nullptr) - 60));
    // A time in the future must not pass for a long silence either.
    EXPECT_FALSE(TimeOut(INT64_MAX));
    EXPECT_THAT(server.Received("PingSSOServer"), testing::IsEmpty());
}

TEST_F(Link, ASilentServerLivesOnUnlessEveryPingTimesOut) {
    Connect({.pingTimeout = 2000ms, .pingPause = 1ms});
    server.Hold("PingSSOServer");
    // Time 1 is the first second of 1970, so the silence is far longer than the 60 seconds
    // tolerated in the test above, and pings follow.
    EXPECT_FALSE(TimeOut(1));
    EXPECT_THAT(LogText(), HasSubstr("WARN - Finished ping test: 1 of 1 ping(s) succeeded"));
    server.Release();

    // Two pings time out and the third is cut off. That one failed without timing out, which is
    // enough to spare the server.
    server.Hold("PingSSOServer", 2);
    server.Script("PingSSOServer", Parse("{'HangUp': true}"));
    EXPECT_FALSE(TimeOut(1));
    EXPECT_THAT(LogText(), HasSubstr("Ping 3 failed, but not timed out"));
    EXPECT_FALSE(server.HasEnded());
}

TEST_F(Link, APingThatFailsSlowlyHasNotTimedOut) {
    // A failing ping lasts longer than this timeout of 1ms, so its duration alone would make it
    // look timed out.
    Connect({.pingTimeout = 1ms, .pingPause = 1ms});
    server.Hold("GetServer");
    server.Command(Parse("{'StandIn': 'SetLastRequestTime', 'Time': 1}"));
    auto request =
        std::async(std::launch::async, [&] { return link->SendRequest("GetServer", {}, 3s).answered; });
    // Connect's request counts as the first. Waiting for the second ensures that the state changes
    // while the request is under way.
    ASSERT_TRUE(server.Await("GetServer", 2));
    // The first ping now has to look for the server again, and waits in vain for the launch lock.
    server.Command(Parse("{'StandIn': 'SetState', 'State': 1}"));
    const fs::path lock = InterprocessFolder() / "TsSSOLaunchLock";
    // These are the same bytes as kHeldLock in SharedMemoryTest.cpp, a lock that nobody will
    // release.
    WriteFile(lock, "\2\0\0\0\0\0\0\0\1\0\0\0"s);
    ASSERT_TRUE(Eventually([] { return LogText().find("Ping 2 of 3") != std::string::npos; }));
    // Closing comes once the log shows the second ping, so the first has had its verdict, and the
    // pending request ends unanswered.
    link->Close();
    EXPECT_FALSE(request.get());
    EXPECT_THAT(LogText(), HasSubstr("Ping 1 failed, but not timed out"));
}

TEST_F(Link, OfTwoServersWithOneNameThatOfTheSessionIsKilledOrToldGoodbye) {
    Connect({.pingTimeout = 200ms, .pingPause = 1ms});
    const StandIn rival = StartRival();
    // Writing its record again puts a server last, so that a search names the other one.
    const Json::Value rewrite = Parse("{'StandIn': 'SetState', 'State': 2}");
    server.Command(rewrite);
    ASSERT_EQ(SSOServerProcess::FindServer(), rival.Pid());
    // All three pings time out. The server of the session must die although a search by name finds
    // the rival, which then answers the request.
    server.Hold("PingSSOServer", 3);
    EXPECT_TRUE(TimeOut(1));
    EXPECT_TRUE(server.HasEnded());
    ASSERT_FALSE(rival.HasEnded());

    const StandIn third = StartRival();
    // Now the rival has the session and the search names the third server, so a goodbye sent by
    // name would reach the wrong one.
    rival.Command(rewrite);
    ASSERT_EQ(SSOServerProcess::FindServer(), third.Pid());
    EXPECT_TRUE(link->Close());
    EXPECT_EQ(rival.ReceivedNames().back(), "Goodbye");
}

TEST_F(Link, AServerIsNotKilledForPingsThatWentToItsSuccessor) {
    Connect({.pingPause = 1ms});
    const StandIn successor = StartRival();
    // Both hold three pings, so none is answered whichever server it reaches. Neither server alone
    // has let all of them time out.
    server.Hold("PingSSOServer", 3);
    successor.Hold("PingSSOServer", 3);
    auto request = std::async(std::launch::async, [&] { return TimeOut(1); });
    // The state may change only after the first ping has arrived, or the successor would get them
    // all.
    ASSERT_TRUE(server.Await("PingSSOServer"));
    server.Command(Parse("{'StandIn': 'SetState', 'State': 3}"));
    EXPECT_FALSE(request.get());
    EXPECT_FALSE(server.HasEnded() || successor.HasEnded());
}

TEST_F(Link, TheWatchdogRestartsALostServerOnlyAfterTheDelay) {
    Connect({.watchdogPeriod = 10ms, .restartDelay = 1s});
    server.Crash();
    const Tessaran::StdUtil::Stopwatch lost;
    // The comma runs the watchdog on each poll and then tests the count. The stopwatch starts
    // after the crash but before the watchdog can notice it, so it covers the whole delay.
    EXPECT_TRUE(Eventually([&] { return link->RunWatchdog(), sessions == 2; }));
    EXPECT_GE(lost.Elapsed(), 1s);
    EXPECT_THAT(LogText(), HasSubstr("It will be automatically restarted in 1s."));
    EXPECT_EQ(StandIn::Launched().size(), 2u);
}

TEST_F(Link, TheWatchdogRestsBetweenItsRuns) {
    // Without a restart delay, the rest between runs is all that can hold a restart back. The
    // first run starts that rest, and the three after the crash fall into it.
    Connect({.restartDelay = 0s});
    link->RunWatchdog();
    server.Crash();
    for (int i = 0; i < 3; ++i) link->RunWatchdog();
    EXPECT_EQ(sessions, 1);
}

TEST_F(Link, AServerThatDiesWhileTheStateIsRestoredGetsASuccessorWithASession) {
    // The callback runs again for the successor, so the check keeps it from crashing a server that
    // has already ended. Its request is sent from inside the restoring.
    Connect({}, [&] {
        if (!server.HasEnded()) server.Crash();
        link->SendRequest("RestoreLogin", {}, 40s);
    });
    // The successor gets the restoring request before the one that Connect was waiting to send.
    // The first server died before its restoring was done, so one session is counted and not two.
    EXPECT_THAT(StartServer().ReceivedNames(),
                testing::ElementsAre("Handshake", "RestoreLogin", "GetServer"));
    EXPECT_EQ(sessions, 1);
}

}  // namespace
}  // namespace Testing
