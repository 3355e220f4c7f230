#include "ipc/EventMessage.h"
#include "ipc/RequestMessage.h"
#include "support/RecordingLogger.h"
#include "support/StandIn.h"
#include "webservices/CryptorCalls.h"
#include "webservices/DefaultCryptor.h"
#include "webservices/WinCryptor.h"

namespace Testing {
namespace {

using namespace Tessaran::Ipc;
using namespace Tessaran::WebServices;

TEST(Envelope, SignsThePayloadWrittenOnItsOwn) {
    SSOClientSessionId().Exchange("S1");
    const std::string signedText =
        "{\n\t\"Body\" : \n\t{\n\t\t\"a\" : \"\\u00e9\"\n\t},\n\t\"MessageId\" : \"Logout\",\n"
        "\t\"SessionId\" : \"S1\",\n\t\"Type\" : \"request\"\n}";
    const auto cryptor = GetDefaultCryptor();
    const std::int64_t before = std::time(nullptr);
    const Json::Value envelope =
        Parse(BuildRequestMessage("Logout", Parse("{'a': '\u00e9'}"), cryptor.get(), nullptr));
    EXPECT_EQ(envelope["Payload"], Parse(signedText));
    EXPECT_EQ(envelope["Authorization"]["Signature"],
              Base64(*Transform(*cryptor, &IRsaCryptor::Sign, signedText, 128)));
    EXPECT_GE(envelope["Authorization"]["Timestamp"].asInt64(), before);
    EXPECT_LE(envelope["Authorization"]["Timestamp"].asInt64(), std::time(nullptr));
}

TEST(Envelope, GoesUnsignedWhenSigningFailsOrTheKindNeedsNone) {
    WinCryptor keyless("", "", "", "");
    RecordingLogger logger;
    for (const char* name : {"handshake", "Handshake"}) {
        const Json::Value envelope = Parse(BuildRequestMessage(name, {}, &keyless, &logger));
        EXPECT_THAT(envelope["Authorization"].getMemberNames(), testing::ElementsAre("Timestamp"));
        EXPECT_EQ(envelope["Payload"]["Body"], Parse("{}"));
    }
    EXPECT_EQ(logger.Text(), "2 Failed to sign message. Error: Private key is null\n");
}

TEST(EventMessage, OnlyAnObjectIsOneAndItsNameIgnoresCase) {
    std::string name;
    Json::Value body;
    for (const char* text : {"", "junk", "[1]", "7", "null"}) {
        EXPECT_FALSE(ParseEventMessage(text, name, body)) << text;
    }
    EXPECT_TRUE(ParseEventMessage(R"({"MessageId": [1], "Body": 5})", name, body));
    EXPECT_EQ(std::pair(name, body), std::pair(""s, Json::Value(5)));
    EXPECT_EQ(EventNameToId("LOGGEDIN"), SSOEventId::LoggedIn);
    for (const char* unknown : {"", "Reconnected"}) EXPECT_EQ(EventNameToId(unknown), SSOEventId::Unknown);
}

}  // namespace
}  // namespace Testing
