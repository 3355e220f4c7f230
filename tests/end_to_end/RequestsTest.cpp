#include "end_to_end/RequestTable.h"

namespace Testing {
namespace {

using Requests = Host;

TEST_F(Requests, GoOutAndAreReadAsTheTableSays) {
    for (const RequestCase& request : AllRequests(*this)) {
        SCOPED_TRACE(request.name + (" " + request.parameters));
        const size_t logged = LogText().size();
        server.Reply(request.name, ReplyText(true, request.body));
        EXPECT_EQ(request.call(), request.success);

        const Json::Value received = server.Received().back();
        EXPECT_EQ(received["MessageId"], request.name);
        EXPECT_EQ(received["Body"], Parse(request.parameters));
        EXPECT_TRUE(received["Accepted"].asBool());
        EXPECT_EQ(received["Signed"].asBool(), request.traits.ends_with(" signed"));
        const std::string timeout = request.traits.substr(0, request.traits.find(' '));
        EXPECT_THAT(LogText().substr(logged),
                    HasSubstr("Sending request "s + request.name + " with " + timeout + " timeout"));

        server.Reply(request.name, ReplyText(false, request.body));
        EXPECT_EQ(request.call(), request.refused ? request.refused : request.success);
    }
}

TEST_F(Requests, GiveTheirFailureValueForAReplyOfTheWrongShape) {
    for (const RequestCase& request : AllRequests(*this)) {
        SCOPED_TRACE(request.name + (" " + request.parameters));
        std::vector<std::string> replies{"", "no json", "[true]", std::string(2000, '[')};
        // The two reports hand over whatever body comes.
        if (request.body != "{}" && request.body != "{'x': 1}") {
            replies.push_back(ReplyText(true, "[1]"));
            for (const std::string& key : Parse(request.body).getMemberNames()) {
                Json::Value body = Parse(request.body);
                body[key] = Parse("[[1]]");
                replies.push_back(ReplyText(true, body.toStyledString()));
            }
        }
        for (const std::string& reply : replies) {
            server.Reply(request.name, reply);
            EXPECT_EQ(request.call(), request.failure) << reply.substr(0, 200);
        }
        server.Script(request.name, Parse("{'HangUp': true}"));
        EXPECT_EQ(request.call(), request.failure);
    }
    EXPECT_TRUE(client->SetServer(Staging));
}

TEST_F(Requests, SomeSlotsAnswerWithoutTheServer) {
    const size_t sent = server.Received().size();
    wchar_t buffer[4] = L"old";
    int error = 0, status = 7;
    EXPECT_FALSE(client->InitiateLogin(L"d", nullptr, 9, &error, &status));
    EXPECT_EQ(std::pair(error, status), std::pair(1, 0));
    EXPECT_FALSE(client->InitiateLogin(buffer, 0, &error, nullptr));
    EXPECT_EQ(error, 2);
    EXPECT_FALSE(client->InitiateLogout(nullptr, 9, nullptr, Authenticate));
    EXPECT_FALSE(client->GetProxyAuthentication(L"h", 1, buffer, 4, nullptr, 4, Authenticate));
    EXPECT_EQ(client->SignRequest(L"", nullptr, 0, 0, 0, L"", L"", Authenticate), nullptr);
    EXPECT_FALSE(client->Reserved47(buffer, 4, nullptr, 4));
    EXPECT_STREQ(buffer, L"old");
    EXPECT_TRUE(client->Reserved47(buffer, 4, buffer, 0) && runtime->Reserved0());
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(server.Received().size(), sent);
}

int challenges = 0;

TEST_F(Requests, SecretsGoOnlyToACallerThatSignsTheChallenge) {
    const size_t sent = server.Received().size();
    const AuthenticatorFunction impostors[] = {
        nullptr,
        [](const char*, int, unsigned char*, int, wchar_t*) { return 0; },
        [](const char*, int, unsigned char*, int, wchar_t*) { return 128; },
        [](const char*, int, unsigned char*, int, wchar_t*) { return 1 << 30; },
        [](const char*, int, unsigned char*, int, wchar_t*) -> int { throw 7; },
        [](const char*, int, unsigned char*, int, wchar_t*) -> int {
            return GetSSOClientFactory()->GetSSOClientPrivate()->FreezeSSOServerProcess(Authenticate);
        },
    };
    for (const AuthenticatorFunction impostor : impostors) {
        wchar_t buffer[8];
        char* json = nullptr;
        EXPECT_FALSE(client->SignRequest(L"u", nullptr, 0, 0, 0, L"", L"", impostor) ||
                     client->SignUrlForBrowser(L"u", false, impostor) ||
                     client->GetProxyAuthentication(L"h", 1, buffer, 8, buffer, 8, impostor) ||
                     client->SetProxyAuthentication(L"h", 1, L"u", L"p", impostor) ||
                     client->GetOAuth2AccessToken("no json", &json, impostor, false) ||
                     client->GetOAuth2AccessToken(buffer, 8, impostor, false) ||
                     client->InitiateLogout(buffer, 8, &json, impostor) ||
                     extras->FreezeSSOServerProcess(impostor) || !extras->GetLoginInfo(impostor).empty());
    }
    EXPECT_EQ(server.Received().size(), sent);
    EXPECT_THAT(LogText(), Not(HasSubstr("no json")));
    EXPECT_THAT(LogText(), HasSubstr("Failed to authenticate caller SignRequest. Signature verification "
                                     "failed: CryptVerifySignature"));

    const AuthenticatorFunction counted = [](const char* challenge, int length, unsigned char* signature,
                                             int capacity, wchar_t* name) {
        ++challenges;
        return Authenticate(challenge, length, signature, capacity, name);
    };
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(client->SetProxyAuthentication(L"h", 1, L"u", L"p", counted));
    EXPECT_EQ(challenges, 1);
}

TEST_F(Requests, AFetchedConfigurationIsOverwrittenOnlyByItsOwnThread) {
    const auto fetch = [&](int environment) -> const WebServicesConfiguration& {
        server.Reply(
            "GetConfiguration",
            ReplyText(true, "{'WebServicesConfiguration': {'server': " + std::to_string(environment) + "}}"));
        return client->GetConfiguration();
    };
    const WebServicesConfiguration& mine = fetch(1);
    Later([&] { fetch(7); }).get();
    EXPECT_EQ(mine.GetServer(), Staging);
    fetch(2);
    EXPECT_EQ(mine.GetServer(), Development);

    WebServicesConfiguration copy;
    EXPECT_FALSE(
        extras->AreConfigurationsEqual(&mine, &copy) || extras->AreConfigurationsEqual(nullptr, &copy) ||
        extras->ConfigurationFromJson(&copy, "no json") || extras->ConfigurationFromJson(nullptr, "{}"));
    EXPECT_TRUE(extras->ConfigurationFromJson(&copy, extras->ConfigurationToJson(&mine)));
    EXPECT_TRUE(extras->AreConfigurationsEqual(&mine, &copy));
}

using LoginState = NewHost;

TEST_F(LoginState, PathsStayInsideTheDataFolder) {
    const std::wstring data = extras->GetWebServicesDataPath();
    EXPECT_TRUE(data.ends_with(L"/AppData/Local/Tessaran/Web Services"));
    EXPECT_EQ(extras->GetLoginStateFilePath(), data + L"/LoginState.xml");
    EXPECT_EQ(extras->GetWebServicesLogFilePath(), data + L"/Log/WebServices.log");
    EXPECT_EQ(extras->GetLoginStateCacheFilePath(L"a..b", Staging),
              data + L"/LoginStateCache/Staging/LoginState-a..b.xml");
    EXPECT_EQ(extras->GetLoginStateCacheFilePath(L"", static_cast<Server>(7), true),
              data + L"/LoginStateCache/Unknown/-Local/LoginState-.xml");
    for (const wchar_t* name : {L"/../../x", L"a\\..\\..\\x", L"/.. /.. /x"}) {
        EXPECT_EQ(extras->GetLoginStateCacheFilePath(name, Staging), L"");
    }
}

TEST_F(LoginState, LockIsTakenOverFromAHolderThatKeepsIt) {
    const fs::path file = InterprocessFolder() / "TsSSOLoginStateFileLock";
    const std::string held = "\2\0\0\0\0\0\0\0\1\0\0\0"s;
    WriteFile(file, held);
    EXPECT_TRUE(extras->UnlockLoginStateFile());
    EXPECT_EQ(ReadFile(file), held);
    // The library's deadline is on this clock too.
    const auto start = std::chrono::system_clock::now();
    EXPECT_TRUE(extras->LockLoginStateFile());
    EXPECT_GE(std::chrono::system_clock::now() - start, 999ms);
    EXPECT_EQ(ReadFile(file), held);
    EXPECT_TRUE(extras->UnlockLoginStateFile());
    EXPECT_EQ(ReadFile(file), "\2\0\0\0\0\0\0\0\0\0\0\0"s);
}

}  // namespace
}  // namespace Testing
