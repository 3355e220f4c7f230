/*
 * Checks how the library's value types turn into JSON and back, and how they compare and hand out
 * their texts. Most tests build a value, compare its JSON with a literal and read it back, which
 * pins down key names, defaults and limits. Refused input is tried on targets that already hold
 * something, to show what is left of it. The menu tests measure the C runtime's heap instead,
 * since ownership and leaks show nowhere else.
 */
#include <Tessaran/SSOServicesPrivate.h>

#include "stdutil/Encodings.h"
#include "support/Json.h"
#include "support/Sandbox.h"
#include "webservices/DefaultCryptor.h"
#include "webservices/OAuth2TokenImp.h"
#include "webservices/WebServicesConfigurationImp.h"
#include "webservices/WebServicesMenuItem.h"
#include "webservices/WebServicesTypes.h"

namespace Testing {
namespace {

using namespace Tessaran::WebServices;
using namespace Tessaran::WebServicesUI;
using Convert = SSOServicesPrivate;
using Configuration = WebServicesConfiguration;

OAuth2Token Token(const std::wstring& text, OAuth2TokenType type = RT, const wchar_t* scope = L"") {
    OAuth2Token token;
    Convert::Initialize(token, text, OAuth2TokenSpec(type, scope));
    return token;
}

TEST(Configuration, EachFieldTravelsWholeUnderItsOwnKey) {
// Ties a setter and a getter to their JSON key. The array needs one tuple type, so all fields must
// share the same signatures.
#define FIELD(name, key)                                          \
    std::tuple {                                                  \
        &Configuration::Set##name, &Configuration::Get##name, key \
    }
    const std::array fields{
        FIELD(ConsumerKey, "encryptedConsumerKey"),
        FIELD(ConsumerSecret, "encryptedConsumerSecret"),
        FIELD(SerialNumber, "serialNumber"),
        FIELD(ProductLineCode, "productLineCode"),
        FIELD(KPVRelease, "kpvRelease"),
        FIELD(KPVMaster, "kpvMaster"),
        FIELD(KPVBuild, "kpvBuild"),
        FIELD(FeatureName, "featureName"),
        FIELD(FeatureVersion, "featureVersion"),
        FIELD(OAuth2ConsumerKey, "encryptedOAuth2ConsumerKey"),
        FIELD(OAuth2ConsumerSecret, "encryptedOAuth2ConsumerSecret"),
        FIELD(OAuth2AccessTokenScope, "oauth2AccessTokenScope"),
    };
#undef FIELD
    // Longer than a buffer of 256 characters, so a value cut on the way would show.
    const std::wstring text(300, L'x');
    for (const auto& [set, get, key] : fields) {
        Configuration configuration, read;
        // 7 has no name in the library, yet must travel as a plain number.
        configuration.SetServer(static_cast<Server>(7));
        // Has no key in the JSON expected below, so it must not be written. The field under test
        // is first set to null, which has to be harmless.
        configuration.SetQVRUserId(L"dropped");
        (configuration.*set)(nullptr);
        (configuration.*set)(text.c_str());

        Json::Value expected = Parse("{'server': 7}");
        // Each key is present and empty but for the one just set, so two fields that share storage
        // or a key would be found out.
        for (const auto& field : fields) expected[std::get<2>(field)] = "";
        expected[key] = std::string(300, 'x');
        // Converts a copy, so copying is tested as well.
        EXPECT_EQ(WebServicesConfigurationToJson(Configuration(configuration)), expected);
        EXPECT_TRUE(JsonToWebServicesConfiguration(expected, read));
        EXPECT_EQ(TextOf(read, get), text);
    }
}

TEST(Configuration, WrongTypesChangeNothingAndMissingMembersReset) {
    Configuration configuration;
    ASSERT_TRUE(JsonToWebServicesConfiguration(Parse("{'server': 1, 'serialNumber': 123}"), configuration));
    // In the first text the server is valid and only kpvBuild is not; a reader that stored members
    // as it went would leave 2 behind. 1e12 is a number, but too large for an int.
    for (const char* json : {"{'server': 2, 'kpvBuild': []}", "{'server': 'x'}", "{'server': 1e12}", "[]"}) {
        EXPECT_FALSE(JsonToWebServicesConfiguration(Parse(json), configuration)) << json;
    }
    EXPECT_EQ(configuration.GetServer(), Staging);
    // A number is accepted where a text is expected, and read as its digits.
    EXPECT_EQ(TextOf(configuration, &Configuration::GetSerialNumber), L"123");
    // A null value counts as an object without members: it is accepted and resets each field to
    // its default.
    EXPECT_TRUE(JsonToWebServicesConfiguration({}, configuration));
    EXPECT_TRUE(WebServicesConfigurationImp::Of(configuration) == WebServicesConfigurationImp());
}

TEST(TokenSpec, ScopesAreNormalisedExceptWhenRead) {
    // The scope is split at spaces, sorted and joined with single ones. A tab is trimmed at the
    // ends but does not split, so "a\tb" stays one word, and the repeated "c" is kept.
    for (const auto& [scope, normal] : {std::pair<const wchar_t*, const wchar_t*>{L" b  A\t", L"A b"},
                                        {L"c a\tb c", L"a\tb c c"},
                                        {L" \t", L""},
                                        {nullptr, L""}}) {
        EXPECT_EQ(TextOf(OAuth2TokenSpec(RT, scope), &OAuth2TokenSpec::GetScope), normal);
    }
    OAuth2TokenSpec read;
    // Reading keeps the scope's blanks and order as they came; the absent type and legacy flag get
    // their defaults.
    ASSERT_TRUE(Convert::JsonToOAuth2TokenSpec(R"({"scope": " b a "})", read));
    Json::Value json;
    Convert::OAuth2TokenSpecToJson(read, json);
    EXPECT_EQ(json, Parse("{'type': 0, 'scope': ' b a ', 'legacy': false}"));

    // Sorting has to ignore case as well as the comparison: by character code "Scope2" would come
    // before "scope1", and the two scopes would differ.
    EXPECT_TRUE(OAuth2TokenSpec(RT, L" Scope2 scope1") == OAuth2TokenSpec(RT, L"SCOPE1 scope2"));
    Convert::JsonToOAuth2TokenSpec(R"({"type": 1, "legacy": true})", read);
    EXPECT_TRUE(read != OAuth2TokenSpec());
}

TEST(TokenSpec, HashCoversTheWholeScope) {
    // Pinned to a literal, so that a change to how the hash is computed is noticed.
    EXPECT_EQ(GetOAuth2TokenSpecHash({}), L"2898412756");
    // The two scopes differ only in their 301st character, which a hash over a shorter buffer
    // would miss.
    const std::wstring stem(300, L'x');
    EXPECT_NE(GetOAuth2TokenSpecHash({RT, (stem + L"a").c_str()}),
              GetOAuth2TokenSpecHash({RT, (stem + L"b").c_str()}));
}

TEST(Token, IsNeverCut) {
    wchar_t buffer[] = L"----";
    // Null asks for the length, without the terminator.
    EXPECT_EQ(Token(L"abc").GetToken(nullptr, 0), 3);
    // Three characters leave no room for the terminator, so the result is 0 and an empty text, not
    // "ab". Four are enough.
    EXPECT_EQ(Token(L"abc").GetToken(buffer, 3), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(Token(L"abc").GetToken(buffer, 4), 3);
    EXPECT_STREQ(buffer, L"abc");
    // Tokens, unlike scopes, are compared with case.
    EXPECT_TRUE(Token(L"abc") != Token(L"ABC"));
}

TEST(Token, TravelsPlainOrEncryptedByItsType) {
    Json::Value plain;
    ASSERT_TRUE(Convert::OAuth2TokenToJson(Token(L"t", JWT, L"s"), plain));
    EXPECT_EQ(
        plain,
        Parse("{'OAuth2AccessToken': 't', 'OAuth2TokenSpec': {'type': 2, 'scope': 's', 'legacy': false}}"));

    // An RT token becomes as long as the RSA key, 128 bytes. A JWT one takes a single AES block of
    // 16, as its one character is padded up to that.
    for (const auto& [type, cipherSize] : {std::pair{RT, 128u}, {JWT, 16u}}) {
        const OAuth2Token token = Token(L"\u00E9", type, L"s");
        Json::Value json;
        ASSERT_TRUE(Convert::OAuth2TokenToJson(token, json, GetDefaultCryptor()));
        EXPECT_FALSE(json.isMember("OAuth2AccessToken"));
        EXPECT_EQ(Tessaran::StdUtil::Base64Decode(json["EncryptedOAuth2AccessToken"].asString()).size(),
                  cipherSize);

        OAuth2Token read;
        // Without a cryptor this reader fails, but has by then taken over the spec and emptied the
        // token.
        EXPECT_FALSE(Convert::JsonToOAuth2Token(json, read));
        EXPECT_TRUE(read == Token(L"", type, L"s"));
        EXPECT_TRUE(Convert::JsonToOAuth2Token(json, read, GetDefaultCryptor()));
        EXPECT_TRUE(read == token);
    }
    std::string text = "old";
    // There is nothing to encrypt in an empty token, so writing fails and clears the old text too.
    EXPECT_FALSE(Convert::OAuth2TokenToJson(Token(L""), text, GetDefaultCryptor()));
    EXPECT_EQ(text, "");
}

TEST(JsonReaders, LeaveTheirTargetAloneWhenTheyRefuse) {
    OAuth2Token token = Token(L"kept");
    OAuth2TokenSpec spec;
    NetworkCookie cookie;
    cookie.SetName("kept");
    NetworkCookieJar jar;
    jar.AddCookie(cookie);

    // The cast gives the list one element type. The texts are no text at all, an empty one, one
    // that is no JSON, and JSON that is not an object.
    for (const char* text : {static_cast<const char*>(nullptr), "", "not json", "null", "[1]", "7"}) {
        EXPECT_FALSE(Convert::JsonToOAuth2TokenSpec(text, spec) || Convert::JsonToOAuth2Token(text, token) ||
                     Convert::JsonToNetworkCookie(text, cookie) ||
                     Convert::JsonToNetworkCookieJar(text, jar));
    }
    // Valid members stand beside the bad one, so a partly filled target would differ from the
    // default below.
    EXPECT_FALSE(Convert::JsonToOAuth2TokenSpec(R"({"type": 2, "legacy": true, "scope": []})", spec));
    EXPECT_FALSE(
        Convert::JsonToOAuth2Token(R"({"OAuth2TokenSpec": {"type": 2}, "OAuth2AccessToken": {}})", token));
    // "**" is no Base64, and the usable plain token beside it does not save the object.
    EXPECT_FALSE(Convert::JsonToOAuth2Token(
        R"({"OAuth2TokenSpec": {"type": 2}, "OAuth2AccessToken": "t", "EncryptedOAuth2AccessToken": "**"})",
        token));
    EXPECT_FALSE(Convert::JsonToNetworkCookie(R"({"Name": "n", "ExpiryDate": "soon"})", cookie));
    // Two good cookies come before the bad entry; the jar must still hold just its own one.
    EXPECT_FALSE(Convert::JsonToNetworkCookieJar(R"({"Cookies": [{}, {}, 7]})", jar));

    EXPECT_TRUE(spec == OAuth2TokenSpec());
    EXPECT_TRUE(token == Token(L"kept"));
    EXPECT_EQ(cookie.GetName(nullptr, 0), 4);
    EXPECT_EQ(jar.GetCookieCount(), 1);
}

TEST(Cookies, KeepTheirBytesAndOrder) {
    const Json::Value json = Parse(R"({'Cookies': [
        {'Name': '', 'Value': '', 'Domain': '', 'Path': '', 'IsSecure': false, 'IsHttpOnly': true, 'ExpiryDate': -1},
        {'Name': 'n', 'Value': 'x\u0000y', 'Domain': 'd', 'Path': '/', 'IsSecure': true, 'IsHttpOnly': false,
         'ExpiryDate': 5000000000}]})");
    NetworkCookieJar jar;
    // Reading replaces what the jar holds, so this cookie must be gone from the result.
    jar.AddCookie({});
    ASSERT_TRUE(Convert::JsonToNetworkCookieJar(json, jar));
    std::string text;
    ASSERT_TRUE(Convert::NetworkCookieJarToJson(jar, text));
    EXPECT_EQ(Parse(text), json);

    const NetworkCookie cookie = jar.GetCookie(1);
    // The zero character counts: x, zero and y make 3.
    EXPECT_EQ(cookie.GetValue(nullptr, 0), 3);
    EXPECT_EQ(TextOf(cookie, &NetworkCookie::GetDomain) + TextOf(cookie, &NetworkCookie::GetPath), L"d/");
    EXPECT_TRUE(cookie.IsSecure() && !cookie.IsHttpOnly());
    // An index below or past the two cookies gives an empty cookie, whose expiry date is 0.
    EXPECT_EQ(jar.GetCookie(-1).GetExpiryDate() + jar.GetCookie(2).GetExpiryDate(), 0);

    jar.DeleteAll();
    Convert::NetworkCookieJarToJson(jar, text);
    // An emptied jar is written as an empty list, not as null.
    EXPECT_EQ(Parse(text), Parse("{'Cookies': []}"));
}

TEST(PlainTypes, HaveTheFormsThatServersExpect) {
    // Short and long names are both known, but a trailing blank is not trimmed and makes the name
    // unknown, -1.
    for (const auto& [name, value] :
         {std::pair{L"prod", 0}, {L"STG", 1}, {L"DevelopmentServer", 2}, {L"Production ", -1}}) {
        EXPECT_EQ(ServerFromString(name), value);
    }
    EXPECT_EQ(ServerToString(Staging) + ServerToString(static_cast<Server>(3)), L"StagingUnknown");

    // Without steps the member is null, not an empty list.
    EXPECT_EQ(RetryScheduleToJson({3600, {}}), Parse("{'maxRetryPeriod': 3600, 'RetrySteps': null}"));
    // A null step and missing numbers are read as zeros.
    EXPECT_EQ(RetryScheduleToJson(JsonToRetrySchedule(Parse("{'RetrySteps': [{'maxPeriod': 60}, null]}"))),
              Parse("{'maxRetryPeriod': 0, 'RetrySteps': [{'maxPeriod': 60, 'interval': 0}, {'maxPeriod': 0, "
                    "'interval': 0}]}"));

    // The sizes decide, not the terminators: 1 takes "n" from "name", and 3 takes the zero inside
    // the value. A negative size or a null pointer gives an empty text.
    const SignRequestParameter parameters[] = {{1, "name", 3, "a\0b"}, {-1, "name", 5, nullptr}};
    EXPECT_EQ(ParamsToJson(parameters, 2),
              Parse(R"([{'Name': 'n', 'Value': 'a\u0000b'}, {'Name': '', 'Value': ''}])"));
    EXPECT_TRUE(ParamsToJson(parameters, 0).isNull());
}

size_t BytesInUse() {
    // Walks the heap from a zeroed entry, which means its start, and adds up the blocks in use.
    // The walk ends at the first result other than _HEAPOK, normally the heap's end.
    size_t total = 0;
    for (_HEAPINFO entry{}; _heapwalk(&entry) == _HEAPOK;) {
        total += entry._useflag == _USEDENTRY ? entry._size : 0;
    }
    return total;
}

TEST(Menu, IsReadAsATreeThatOwnsEachOfItsItemsOnce) {
    // 1 counts as true for a flag, and a SubMenu that is not a list counts as none.
    const std::unique_ptr<IWebServicesMenuItem> root(
        CreateMenuItemFromJson(Parse(R"({'Text': 'Sign In', 'IsVisible': true,
        'SubMenu': [{'IsSeparator': 1, 'SubMenu': 'text'}, {'Id': 'two', 'SubMenu': [{'IsChecked': true}]}]})")));
    EXPECT_EQ(TextOf(*root, &IWebServicesMenuItem::GetText), L"Sign In");
    EXPECT_TRUE(root->IsVisible() && !root->IsEnabled());
    ASSERT_EQ(root->GetSubMenuCount(), 2);
    EXPECT_TRUE(root->GetSubMenuItem(0)->IsSeparator() && !root->GetSubMenuItem(0)->HasSubMenu());
    EXPECT_FALSE(root->GetSubMenuItem(-1) || root->GetSubMenuItem(2));

    // This item already belongs to the second entry. The root may show it as well but must not own
    // it, or it would be deleted twice.
    IWebServicesMenuItem* grandchild = root->GetSubMenuItem(1)->GetSubMenuItem(0);
    root->InsertSubMenuItem(0, grandchild);
    // A negative index does not mean the front: the grandchild is still item 0 below. Adding null
    // is ignored, so the count is 2 + 1 + 1.
    root->InsertSubMenuItem(-5, CreateMenuItemFromJson({}));
    root->AddSubMenuItem(nullptr);
    EXPECT_EQ(root->GetSubMenuCount(), 4);
    EXPECT_TRUE(root->GetSubMenuItem(0)->IsChecked());

    // An item large enough to be missed on the heap goes with its first parent only.
    Json::Value large;
    large["Text"] = std::string(50'000, 'x');
    std::unique_ptr<IWebServicesMenuItem> owner(CreateMenuItemFromJson({})),
        borrower(CreateMenuItemFromJson({}));
    owner->AddSubMenuItem(CreateMenuItemFromJson(large));
    borrower->AddSubMenuItem(owner->GetSubMenuItem(0));
    // The heap can fall below this mark only when the large text itself is freed. Deleting the
    // borrower frees far less than 50'000 bytes; deleting the owner frees more.
    const size_t withoutIt = BytesInUse() - 50'000;
    borrower.reset();
    EXPECT_GT(BytesInUse(), withoutIt);
    owner.reset();
    EXPECT_LT(BytesInUse(), withoutIt);
}

TEST(Menu, LeaksNothingWhenItCannotBeRead) {
    // The fault lies two levels down, after the root and its first entry have been read with their
    // long texts, so there is much to clean up.
    Json::Value json = Parse("{'SubMenu': [{}, {'SubMenu': [{'Text': []}]}]}");
    json["Text"] = json["SubMenu"][0]["Text"] = std::string(10'000, 'x');
    const size_t before = BytesInUse();
    // The JSON's two long texts alone exceed this, which shows that the walk really sees the heap.
    ASSERT_GT(before, 20'000u);
    for (int i = 0; i < 100; ++i) EXPECT_THROW(CreateMenuItemFromJson(json), Json::LogicError);
    // Losing one text of 10'000 bytes in each of the 100 rounds would add 1'000'000; the limit
    // leaves room for small changes only.
    EXPECT_LT(BytesInUse(), before + 100'000);
}

}  // namespace
}  // namespace Testing
