#include "stdutil/Text.h"

#include "stdutil/Encodings.h"
#include "stdutil/Format.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"
#include "stdutil/TimeText.h"
#include "support/RecordingLogger.h"
#include "support/Sandbox.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(Text, ConvertsBetweenUtf8AndUtf16UpToTheFirstNul) {
    EXPECT_EQ(Utf8ToWide("\xC3\xA9\xF0\x9F\x98\x80"), L"\u00E9\xD83D\xDE00");
    EXPECT_EQ(WideToUtf8(L"\u00E9\xD83D\xDE00"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide("a\0b", 3), L"a");
    EXPECT_EQ(WideToUtf8(L"abc", 2), "ab");
    EXPECT_EQ(Utf8ToWide("a\xFF"), L"a\uFFFD");
    EXPECT_EQ(WideToUtf8(nullptr), "");
}

TEST(Text, SplitKeepsEmptyTokensAndJoinSkipsThem) {
    EXPECT_THAT(Split(L"a;b,,c,", L",;"), ElementsAre(L"a", L"b", L"", L"c", L""));
    EXPECT_THAT(Split(L"", L","), ElementsAre());
    EXPECT_EQ(Join({"", "a b", "", "c", "\"d\" e"}, " ", true), "\"a b\" c \"d\" e");
    EXPECT_EQ(Join({"a b", "c"}, ", "), "a b, c");
}

TEST(HostBuffers, WideTextIsCutAndAlwaysTerminated) {
    for (const auto& [size, result, stored] : {std::tuple{7, 6, L"abcdef"},
                                               {6, 5, L"abcde"},
                                               {1, 0, L""},
                                               {0, 0, L"-------"},
                                               {-1, 0, L"-------"}}) {
        wchar_t buffer[] = L"-------";
        EXPECT_EQ(CopyToHost(L"abcdef", buffer, size), result);
        EXPECT_STREQ(buffer, stored);
    }
    EXPECT_EQ(CopyToHost(L"abcdef", nullptr, 0), 6);
}

TEST(HostBuffers, BytesAreTerminatedOnlyWhenRoomIsLeftAndNamesAreNeverCut) {
    for (const auto& [size, result, stored] :
         {std::tuple{4, 3, "abc"}, {3, 3, "abc--"}, {2, 2, "ab---"}, {0, 0, "-----"}}) {
        char buffer[] = "-----";
        EXPECT_EQ(CopyToBuffer(ToByteVector("abc"), buffer, size), result);
        EXPECT_STREQ(buffer, stored);
    }
    EXPECT_EQ(CopyToBuffer(ToByteVector("abc"), nullptr, 0), 3);

    char name[8] = "-";
    EXPECT_EQ(CopyToBuffer(name, 6, "server"), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(CopyToBuffer(name, 7, "server"), 6);
    EXPECT_STREQ(name, "server");
}

TEST(Encodings, Base64AndCrcMatchTheStandards) {
    for (const auto& [bytes, text] : {std::pair{""s, ""},
                                      {"a", "YQ=="},
                                      {"ab", "YWI="},
                                      {"abc", "YWJj"},
                                      {"\0\xFB\xFF\0"s, "APv/AA=="}}) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
    EXPECT_EQ(Base64Decode("YQ"), "a");
    EXPECT_EQ(Base64Decode("Y Q\n=="), "a");
    for (const char* text : {"Y*==", "Y\xC3==", "YWJjZ", "YWJj ", "===="}) {
        EXPECT_ANY_THROW(Base64Decode(text)) << text;
    }

    EXPECT_EQ(Crc32(ToByteVector("123456789")), 0xCBF43926);
    EXPECT_EQ(Crc32({}), 0u);
}

TEST(JsonText, RefusesDeepNestingWithoutThrowing) {
    Json::Value value;
    EXPECT_TRUE(TextToJson(std::string(900, '[') + std::string(900, ']'), value));
    EXPECT_FALSE(TextToJson(std::string(5000, '[') + std::string(5000, ']'), value));
    EXPECT_FALSE(TextToJson("not json", value));
}

TEST(JsonText, MasksEverySecretAndNothingElse) {
    for (const char* message : {
             R"({"Password": "hush"})",
             R"({"a": {"OAuth2TOKEN": {"b": ["hush"]}}})",
             R"({"LoginCookies": {"Cookies": [{"Value": "hush"}]}})",
             R"({"encryptedConsumerSecret": "hush", "SessionId": "hush"})",
             R"({"Signature": "hush", "SignedUrl": "hush", "LoginInfo": "hush"})",
             R"({"Payload": {"Body": {"Text": "hush"}, "MessageId": "Encrypt"}})",
             R"({"Password": "hush")",
         }) {
        EXPECT_THAT(MaskMessageForLog(message), Not(HasSubstr("hush")));
    }
    EXPECT_EQ(MaskMessageForLog(R"({"Text": "Sign In", "Password": "p", "TokenExpiryDate": 5})"),
              "{\n\t\"Password\" : \"***\",\n\t\"Text\" : \"Sign In\",\n\t\"TokenExpiryDate\" : 5\n}");
    EXPECT_EQ(MaskMessageForLog("not json"), "8 bytes");
}

TEST(TimeText, IsCompact) {
    for (const auto& [milliseconds, text] : {std::pair{0, "0ms"},
                                             {-999, "-999ms"},
                                             {1000, "1s"},
                                             {-1500, "-1.5s"},
                                             {61'000, "1m:1s"},
                                             {3'600'000, "1h"},
                                             {86'400'001, "1d:0.001s"},
                                             {90'061'001, "1d:1h:1m:1.001s"}}) {
        EXPECT_EQ(FormatDuration(milliseconds), text);
    }
    EXPECT_EQ(FormatDuration(INT64_MIN), "-106751991167d:7h:12m:55.808s");
    EXPECT_EQ(FormatUtcTime(86'399), "1970-01-01T23:59:59Z");
    EXPECT_EQ(FormatUtcTime(INT64_MAX), "9223372036854775807");
}

TEST(Format, ALogCallWhoseLevelIsOffFormatsNothing) {
    struct Counted {
        int& conversions;
        operator FormatArgument() const { return ++conversions; }
    };
    int conversions = 0;
    RecordingLogger logger(Tessaran::Log::Info);
    LogTo(&logger, Tessaran::Log::Debug, "%1%", Counted{conversions});
    LogTo(&logger, Tessaran::Log::Info, "%1% %2% %3% %4$#x", Counted{conversions}, L"100%"s, 15s + 0ms, 255);
    EXPECT_EQ(logger.Text(), "8 1 100% 15s 0xff\n");
}

}  // namespace
}  // namespace Testing
