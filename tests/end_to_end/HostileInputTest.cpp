#include <fstream>
#include <random>

#include "end_to_end/RequestTable.h"
#include "support/Bytes.h"
#include "support/Unix.h"

namespace Testing {
namespace {

// Damages valid input. The seed is fixed, so a failure can be repeated.
class Mutator {
public:
    size_t Below(size_t limit) { return random_() % limit; }

    std::string Bytes(std::string bytes) {
        for (size_t changes = 1 + Below(3); changes > 0 && !bytes.empty(); --changes) {
            const size_t at = Below(bytes.size());
            switch (Below(4)) {
                case 0: bytes[at] = static_cast<char>(Below(256)); break;
                case 1: bytes.erase(at, Below(8)); break;
                case 2: bytes.insert(at, bytes.substr(Below(bytes.size()), Below(16))); break;
                default: bytes.resize(at); break;
            }
        }
        return bytes;
    }

    // Half of the results are still JSON, with one value replaced; the others have their bytes damaged.
    std::string Message(const std::string& text) {
        if (Below(2) == 0) return Bytes(text);
        static const Json::Value odd = Parse(
            R"([null, true, -1, 1e300, 18446744073709551615, '', '%1%\u0000', [], [[]], {}, {'a': {}}])");
        Json::Value root = Parse(text);
        Json::Value* target = &root;
        while (target->size() > 0 && Below(4) > 0) {
            auto member = target->begin();
            for (size_t skipped = Below(target->size()); skipped > 0; --skipped) ++member;
            target = &*member;
        }
        *target = odd[static_cast<int>(Below(odd.size()))];
        return root.toStyledString();
    }

private:
    std::mt19937 random_{20'261'226};
};

struct Mutated : Host {
    void ExpectHealthy() { EXPECT_EQ(extras->GetUrl(L"well"), L"https://sso.example/well"); }

    Mutator mutate;
};

TEST_F(Mutated, RepliesNeverSpoilTheNextRequest) {
    const std::vector<RequestCase> requests = AllRequests(*this);
    testing::internal::CaptureStdout();  // Each empty reply is reported there.
    for (int i = 0; i < 2000; ++i) {
        const RequestCase& request = requests[i % requests.size()];
        const std::string reply = ReplyText(true, request.body);
        if (i % 10 == 0) {
            server.Script(request.name,
                          Parse("{'HangUp': true, 'Raw': '" + Base64(mutate.Bytes(Frame(reply))) + "'}"));
            request.call();
            // When the frame survived, the closed connection shows only now, and costs one request.
            client->IsLoggedIn();
        } else {
            server.Reply(request.name, mutate.Message(reply));
            request.call();
        }
        if (i % 10 < 2) ExpectHealthy();
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(Mutated, EventsNeverStopTheNextOne) {
    FullObserver observer("host");
    client->AddObserver(&observer);
    client->SetConfiguration({});
    for (int i = 0; i < 2000; ++i) {
        server.Publish(mutate.Message(Event("TokenAvailable", R"({"ConsumerKey": "key"})")));
    }
    server.Publish(Event("LoggedOut"));
    EXPECT_TRUE(PumpUntil([] { return Listener::TakeHeard().ends_with("host.LoggedOut "); }));
    ExpectHealthy();
}

TEST_F(Mutated, RegistriesAreReadSafely) {
    server.Command(Parse("{'StandIn': 'SetLastRequestTime', 'Time': 1}"));  // Keeps the server from writing.
    const auto withDamaged = [&](const char* name, int times, const std::function<void()>& read) {
        const fs::path file = InterprocessFolder() / name;
        const std::string intact = ReadFile(file).substr(0, 2048);
        const auto overwrite = [&](const std::string& bytes) {
            std::ofstream(file, std::ios::in | std::ios::binary) << Padded(bytes, 4096);
        };
        for (int i = 0; i < times; ++i) {
            // Counts, sizes and ids come first, so the start gets damage of its own.
            const std::string damaged = mutate.Below(2)
                                            ? mutate.Bytes(intact)
                                            : mutate.Bytes(intact.substr(0, 32)) + intact.substr(32);
            // Spares the place of the request port: another number would lead to some stranger's socket.
            overwrite(Padded(damaged, 4096).replace(144, 4, intact, 144, 4));
            read();
        }
        overwrite(intact);
    };
    withDamaged("TsSSOAppState-v2", 2000, [&] { manager->IsServerRunning(); });
    // The other registry is read when a reply has failed.
    server.Script("IsLoggedIn", Parse("{'HangUp': true, 'Times': 200}"));
    for (int i = 0; i < 200; ++i) {
        ExpectHealthy();
        withDamaged("TsSSOIpcServers-v2", 1, [&] { EXPECT_FALSE(client->IsLoggedIn()); });
    }
    ExpectHealthy();
}

// As another account that shares the interprocess folder might leave it.
TEST(LinksInTheFolder, InPlaceOfEveryObjectChangeNothingAndTheExampleHostStillCompletesItsFlow) {
    const fs::path victim = ScratchFolder() / "victim";
    fs::create_directories(InterprocessFolder());
    for (const char* name : {"TsSSOAppState-v2", "TsSSOAppState-v2.lock", "TsSSOIpcServers-v2",
                             "TsSSOIpcServers-v2.lock", "TsSSOLaunchLock", "TsSSOLoginStateFileLock"}) {
        WriteFile(victim / name, "the user's");
        MakeLink(InterprocessFolder() / name, victim / name);
    }
    const auto before = FilesBelow(victim);
    const fs::path output = ScratchFolder() / "example.txt";
    const Process example(BinFolder() / "example_host.exe", L'"' + StandIn::Executable().wstring() + L'"',
                          output);
    EXPECT_EQ(example.Wait(120s), 0u);
    EXPECT_THAT(ReadFile(output), testing::EndsWith("Done\r\n")) << ReadFile(output);
    EXPECT_EQ(FilesBelow(victim), before);
}

struct AtTrace {
    AtTrace() { SetEnvironmentVariableW(L"TSWS_LOGLEVEL", L"trace"); }
};

struct Secrets : AtTrace, Host {};

TEST_F(Secrets, NeverReachTheLogOrTheStandardStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (const RequestCase& request : AllRequests(*this)) {
        const std::string reply = ReplyText(true, request.body);
        std::vector<std::string> replies{reply, reply.substr(0, reply.size() - 3), "[" + reply + "]"};
        // Each secret once more, in shapes that its reader refuses.
        for (const std::string& key : Parse(request.body).getMemberNames()) {
            if (Parse(request.body)[key].toStyledString().find(kSecretMarker) == std::string::npos ||
                key == "WebServicesConfiguration") {
                continue;
            }
            for (const char* value :
                 {"'HUSH'", "['HUSH']", "{'Cookies': ['HUSH'], 'EncryptedOAuth2AccessToken': 'HUSH'}"}) {
                replies.push_back(ReplyText(true, "{'" + key + "': " + value + "}"));
            }
        }
        for (const std::string& text : replies) {
            server.Reply(request.name, text);
            request.call();
        }
    }
    for (const std::string& event :
         {Event("TokenAvailable", R"({"AccessToken": "HUSH"})"), R"([{"Token": "HUSH"}])"s, "HUSH"s}) {
        Deliver(event);
    }
    module->UninitializeUI();

    const std::string written =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr() + LogText();
    for (const char* masked : {"Password", "SessionId", "Signature"}) {
        EXPECT_NE(written.find('"' + (masked + R"(" : "***")"s)), std::string::npos);
    }
    // The signature of an envelope is Base64 of 128 bytes, which ends like this.
    for (const char* secret :
         {kSecretMarker, "made-up-session", "=\",\r\n\t\t\"Timestamp", "=\",\n\t\t\"Timestamp"}) {
        const size_t at = written.find(secret);
        EXPECT_EQ(at, std::string::npos) << written.substr(at - 200, 300);
    }
}

}  // namespace
}  // namespace Testing
