#include "end_to_end/RequestTable.h"

namespace Testing {
namespace {

std::string Show(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// JSON comes out on one line, with single quotes.
std::string Show(const std::string& json) {
    std::string text = json;
    std::erase_if(text,
                  [](char character) { return character == ' ' || character == '\n' || character == '\t'; });
    std::ranges::replace(text, '"', '\'');
    return text;
}

std::string Show(std::int64_t number) {
    return std::to_string(number);
}

// What an output points to until the library sets it.
template <class Char>
Char unset[1];

// Takes over a text that the library has allocated.
template <class Char>
std::string Show(Char* text) {
    if (text == unset<Char>) return "unset";
    const std::unique_ptr<Char[]> owned(text);
    return text ? Show(std::basic_string<Char>(text)) : "null";
}

template <class Key, class Value>
std::string Show(const std::map<Key, Value>& map) {
    std::string text;
    for (const auto& [key, value] : map) text += Show(key) + "=" + Show(value) + ";";
    return text;
}

template <class First, class... Rest>
std::string ShowAll(First first, const Rest&... rest) {
    return (Show(first) + ... + ("|" + Show(rest)));
}

// The outputs of one call, filled beforehand with values that no reply gives.
struct Outputs {
    std::wstring text = L"old", other = L"old";
    wchar_t buffer[64] = L"old", buffer2[64] = L"old";
    wchar_t* wide = unset<wchar_t>;
    char* narrow = unset<char>;
    int code = -7, status = -7;
    std::int64_t total = -7, used = -7;
    std::map<std::string, std::string> map;

    std::wstring Buffer() const { return buffer; }
};

std::string DescribeMenu(IWebServicesMenuItem* root) {
    const std::unique_ptr<IWebServicesMenuItem> owned(root);
    return root ? Show(TextOf(*root, &IWebServicesMenuItem::GetText)) : "null";
}

WebServicesConfiguration SecretConfiguration() {
    WebServicesConfiguration configuration;
    configuration.SetServer(Staging);
    configuration.SetConsumerSecret(L"HUSH");
    return configuration;
}

constexpr char kSpec[] = R"({"type": 2, "scope": "b a"})";
constexpr SignRequestParameter kParameter{1, "n", 1, "v"};
const std::string kWithSpec = "{'OAuth2TokenSpec': {'type': 2, 'scope': 'b a'}}";
const std::string kCookies =
    "{'Cookies':[{'Domain':'','ExpiryDate':0,'IsHttpOnly':false,'IsSecure':false,'Name':'n','Path':'','Value'"
    ":'HUSH'}]}";

}  // namespace

// `expression` is evaluated first; then come the outputs to show with its result.
#define CALL(expression, ...)                              \
    [=] {                                                  \
        [[maybe_unused]] Outputs o;                        \
        const auto result = (expression);                  \
        return ShowAll(result __VA_OPT__(, ) __VA_ARGS__); \
    }
#define TEXT_CALL(expression) CALL(expression, o.Buffer())

std::vector<RequestCase> AllRequests(const Host& host) {
    ISSOClient* c = host.client.get();
    ISSOClientUI* ui = host.ui.get();
    ISSOClientPrivate* p = host.extras.get();
    ISSOClientModule* m = host.module.get();
    IWebServicesRuntime* r = host.runtime;
    using Call = std::function<std::string()>;

    // The four common shapes.
    const auto flag = [](const char* name, Call call, std::string parameters = "{}") {
        return RequestCase{name, call, parameters, "15s", "0", "{'"s + name + "': true}", "1"};
    };
    const auto date = [](const char* name, Call call, std::string parameters = "{}") {
        return RequestCase{name,        call, parameters, "15s", "0", "{'"s + (name + 3) + "': 4000000000}",
                           "4000000000"};
    };
    const auto text = [](const char* name, Call call, std::string traits = "30s",
                         std::string parameters = "{}") {
        return RequestCase{name, call, parameters, traits, "0|", "{'"s + (name + 3) + "': 'abcd'}", "4|abcd"};
    };
    const auto command = [](const char* name, Call call, std::string parameters = "{}",
                            std::string traits = "15s") {
        return RequestCase{name, call, parameters, traits, "0", "{}", "1", "0"};
    };
    const std::string dialog = "{'ParentWindow': 0, 'ShowDialogAsModeless': true";
    const std::string credentials = dialog + ", 'DomainKey': '', 'UserName': 'u', 'Password': 'HUSH', ";
    const std::string initiated = "{'Url': 'u', 'LoginErrorEx': 4, 'HttpCode': 401}";
    const std::string entitled = "{'ServiceEntitlement': 0, 'ServiceEntitlementXml': 'x'}";

    // clang-format off
    return {
        {"GetClientInfo", CALL(p->GetClientInfo()), "{}", "15s", "", "{'x': 1}", "{'x':1}", ""},
        {"GetSessionState", CALL(p->GetSessionState()), "{}", "15s", "", "{'x': 1}", "{'x':1}", ""},
        {"PingSSOServer", CALL(p->PingSSOServer(o.map), o.map), "{'ClientPid': " + std::to_string(GetCurrentProcessId()) + "}", "15s", "0|", "{'a': 1}", "1|a=1;", "0|"},
        command("FreezeSSOServerProcess", CALL(p->FreezeSSOServerProcess(Authenticate)), "{'ClientPid': " + std::to_string(GetCurrentProcessId()) + "}", "15s signed"),
        {"RaiseEvent", CALL((p->RaiseEvent(7, true), 0)), "{'WebServicesEvent': 7, 'RaiseInterProcessEvent': true}", "15s", "0", "{}", "0"},

        {"GetConfiguration", CALL(c->GetConfiguration().GetServer()), "{}", "15s", "0", "{'WebServicesConfiguration': {'server': 2, 'encryptedConsumerSecret': 'HUSH'}}", "2", "0"},
        command("SetConfiguration", CALL(c->SetConfiguration(SecretConfiguration())),
                "{'WebServicesConfiguration': {'server': 1, 'encryptedConsumerKey': '', 'encryptedConsumerSecret': 'HUSH', 'serialNumber': '',"
                "'productLineCode': '', 'kpvRelease': '', 'kpvMaster': '', 'kpvBuild': '', 'featureName': '', 'featureVersion': '',"
                "'encryptedOAuth2ConsumerKey': '', 'encryptedOAuth2ConsumerSecret': '', 'oauth2AccessTokenScope': ''}}"),
        {"GetCurrentConfigurationConsumerKey", CALL((p->GetCurrentConfigurationConsumerKey(o.text, o.other), o.text), o.other), "{}", "15s", "|", "{'ConsumerKey': 'k', 'EncryptedConsumerSecret': 'HUSH'}", "k|HUSH"},
        {"GetServer", CALL(c->GetServer()), "{}", "15s", "0", "{'Server': 2}", "2"},
        {"GetServer", CALL(r->GetServer()), "{}", "15s", "0", "{'Server': 2}", "2"},
        command("SetServer", CALL(c->SetServer(Development)), "{'Server': 2}"),
        text("GetUrl", TEXT_CALL(c->GetUrl(3, o.buffer, 64)), "15s", "{'UrlCode': 3}"),
        {"GetUrl", CALL(p->GetUrl(3)), "{'UrlCode': 3}", "15s", "", "{'Url': 'u'}", "u"},
        {"GetUrl", CALL(p->GetUrl(L"\u00E9")), "{'UrlKey': '\u00E9'}", "15s", "", "{'Url': 'u'}", "u"},
        {"GetUrlOverrides", CALL(p->GetUrlOverrides(Staging)), "{'Server': 1}", "15s", "", "{'UrlOverrides': {'k': 'v'}}", "k=v;"},
        {"SetUrlOverrides", CALL(p->SetUrlOverrides(Staging, {{L"k", L"v"}})), "{'Server': 1, 'UrlOverrides': {'k': 'v'}}", "15s", "0", "{}", "1"},
        {"SetUrlOverrides", CALL(p->SetUrlOverrides(Staging, {})), "{'Server': 1, 'UrlOverrides': null}", "15s", "0", "{}", "1"},
        {"ClearUrlOverrides", CALL(p->ClearUrlOverrides(Staging)), "{'Server': 1}", "15s", "0", "{}", "1"},
        {"GetSupportFileSearchPaths", TEXT_CALL(m->GetSupportFileSearchPaths(o.buffer, 3)), "{}", "15s", "0|", "{'Paths': 'abcd'}", "2|ab"},
        command("SetSupportFileSearchPaths", CALL(m->SetSupportFileSearchPaths(nullptr)), "{'Paths': ''}"),

        flag("IsLoggedIn", CALL(c->IsLoggedIn())),
        flag("IsLoggedIn", CALL(r->IsLoggedIn())),
        flag("IsLoginValid", CALL(c->IsLoginValid())),
        flag("IsLoginValid", CALL(r->IsLoginValid())),
        flag("IsLoginExpired", CALL(c->IsLoginExpired())),
        flag("IsLoginInProgress", CALL(ui->IsLoginInProgress())),
        date("GetLoginExpiryDate", CALL(c->GetLoginExpiryDate())),
        text("GetLoginUserName", TEXT_CALL(c->GetLoginUserName(o.buffer, 64))),
        text("GetLoginUserName", TEXT_CALL(c->GetUserName(o.buffer, 64))),
        text("GetLoginUserName", TEXT_CALL(r->GetLoginUserName(o.buffer, 64))),
        text("GetUserId", TEXT_CALL(c->GetUserId(o.buffer, 64))),
        text("GetUserId", TEXT_CALL(r->GetUserId(o.buffer, 64))),
        text("GetUserEmail", TEXT_CALL(c->GetUserEmail(o.buffer, 64))),
        text("GetUserFirstName", TEXT_CALL(c->GetUserFirstName(o.buffer, 64))),
        text("GetUserLastName", TEXT_CALL(c->GetUserLastName(o.buffer, 64))),
        text("GetLdapDomainKey", TEXT_CALL(c->GetLdapDomainKey(o.buffer, 64)), "15s"),
        {"GetUserInfo", CALL(c->GetUserInfo(&o.wide), o.wide), "{}", "30s", "0|null", "{'UserInfo': 'i'}", "1|i"},
        {"GetUserInfo", CALL(c->GetUserInfo(nullptr)), "{}", "30s", "0", "{'UserInfo': 'i'}", "1"},
        {"GetLoginInfo", CALL(p->GetLoginInfo(Authenticate)), "{}", "30s signed", "", "{'LoginInfo': 'HUSH'}", "HUSH", ""},
        {"GetServiceEntitlement", CALL(c->GetServiceEntitlement(L"s", &o.wide), o.wide), "{'ServiceName': 's'}", "30s", "4|null", entitled, "0|x"},
        {"GetServiceEntitlement", CALL(c->GetServiceEntitlement(L"s", &o.wide), o.wide), "{'ServiceName': 's'}", "30s", "4|null", "{'ServiceEntitlement': 2}", "2|null"},
        {"GetServiceEntitlement", CALL(c->GetServiceEntitlement(nullptr)), "{'ServiceName': ''}", "30s", "4", "{'ServiceEntitlementXml': ''}", "0", "4"},
        {"GetServiceEntitlementEx", CALL(c->GetServiceEntitlementEx(&o.wide), o.wide), "{}", "30s", "0|null", "{'ServiceEntitlementExXml': 'x'}", "1|x", "0|null"},
        {"GetServiceEntitlementEx", CALL(c->GetServiceEntitlementEx(L"s", nullptr)), "{'ServiceName': 's'}", "30s", "0", "{'ServiceEntitlementExXml': 'x'}", "1", "0"},
        {"GetCloudStorageQuota", CALL(c->GetCloudStorageQuota(&o.total, &o.used), o.total, o.used), "{}", "30s", "0|0|0", "{'TotalQuota': 5000000000, 'UsedQuota': 1}", "1|5000000000|1", "0|5000000000|1"},
        command("GetCloudStorageQuota", CALL(c->GetCloudStorageQuota(nullptr, nullptr)), "{}", "30s"),

        {"GetAccessToken", TEXT_CALL(c->GetAccessToken(o.buffer, 64)), "{'WaitToGetValidToken': false}", "15s", "0|", "{'AccessToken': 'HUSH'}", "4|HUSH"},
        {"GetAccessToken", CALL(c->GetAccessToken(nullptr, 0, true)), "{'WaitToGetValidToken': true}", "30s", "0", "{'AccessToken': 'HUSH'}", "4"},
        flag("IsTokenAvailable", CALL(c->IsTokenAvailable())),
        flag("IsTokenExpired", CALL(c->IsTokenExpired())),
        date("GetTokenExpiryDate", CALL(c->GetTokenExpiryDate())),
        command("RefreshToken", CALL(c->RefreshToken(true)), "{'WaitToFinish': true}", "30s"),
        {"GetLoginCookie", CALL(c->GetLoginCookie(&o.narrow), o.narrow), "{}", "15s", "0|null", "{'LoginCookie': 'HUSH'}", "4|HUSH"},
        {"GetLoginCookie", CALL(c->GetLoginCookie(nullptr)), "{}", "15s", "0", "{'LoginCookie': 'HUSH'}", "4"},
        {"SignRequest", CALL(c->SignRequest(L"u", &kParameter, 1, 2, 3, L"k", L"HUSH", Authenticate)),
         "{'Url': 'u', 'HttpMethod': 2, 'ParsingMode': 3, 'EncryptedConsumerKey': 'k', 'EncryptedConsumerSecret': 'HUSH', 'Params': [{'Name': 'n', 'Value': 'v'}]}",
         "30s signed", "null", "{'Signature': 'HUSH'}", "HUSH"},
        {"SignRequest", CALL(c->SignRequest(L"u", nullptr, 1, 0, 0, nullptr, nullptr, Authenticate)),
         "{'Url': 'u', 'HttpMethod': 0, 'ParsingMode': 0, 'EncryptedConsumerKey': '', 'EncryptedConsumerSecret': ''}", "30s signed", "null", "{'Signature': ''}", "null"},
        {"SignUrlForBrowser", CALL(c->SignUrlForBrowser(nullptr, true, Authenticate)), "{'Url': '', 'IsEncoded': true}", "30s signed", "null", "{'Signature': 'HUSH'}", "HUSH"},
        {"GetSignedExchangeUrlForBrowser", CALL(r->GetSignedExchangeUrlForBrowser(L"p", L"r")), "{'ProductLine': 'p', 'Release': 'r'}", "15s", "null", "{'SignedUrl': 'HUSH'}", "HUSH"},
        {"Encrypt", CALL(p->Encrypt(L"HUSH")), "{'Text': 'HUSH'}", "15s", "", "{'EncryptedText': 'e'}", "e"},

        flag("IsOAuth2Enabled", CALL(c->IsOAuth2Enabled())),
        command("EnableOAuth2", CALL(c->EnableOAuth2(kSpec)), "{'OAuth2TokenSpec': {'type': 2, 'scope': 'b a', 'legacy': false}}"),
        command("EnableOAuth2", CALL(c->EnableOAuth2("no json")), "{'Enable': true}"),
        command("EnableOAuth2", CALL(c->EnableOAuth2(true)), "{'Enable': true}"),
        command("EnableOAuth2", CALL(c->DisableOAuth2()), "{'Enable': false}"),
        {"GetOAuth2AccessToken", CALL(c->GetOAuth2AccessToken(kSpec, &o.narrow, Authenticate, true), o.narrow),
         "{'OAuth2TokenSpec': {'type': 2, 'scope': 'b a'}, 'QueryIfNotAvailable': true, 'FormatVersion': 2}", "30s signed", "0|null",
         "{'OAuth2Token': {'OAuth2AccessToken': 'HUSH'}}", "1|{'OAuth2AccessToken':'HUSH','OAuth2TokenSpec':{'legacy':false,'scope':'','type':1}}"},
        {"GetOAuth2AccessToken", TEXT_CALL(c->GetOAuth2AccessToken(o.buffer, 17, Authenticate, false)), "{'QueryIfNotAvailable': false, 'FormatVersion': 2}", "15s signed", "0|",
         "{'OAuth2Token': {'EncryptedOAuth2AccessToken': '" + ReadFile(BinFolder() / "vectors/short.rsa.b64") + "'}}", "16|The Consumer Key"},
        {"GetOAuth2AccessToken", TEXT_CALL(c->GetOAuth2AccessToken(o.buffer, 4, Authenticate, false)), "{'QueryIfNotAvailable': false, 'FormatVersion': 2}", "15s signed", "0|",
         "{'OAuth2Token': {'OAuth2AccessToken': 'HUSH'}}", "0|"},
        {"GetOAuth2AccessToken", TEXT_CALL(c->GetOAuth2AccessToken(o.buffer, 64, Authenticate, false)), "{'QueryIfNotAvailable': false, 'FormatVersion': 2}", "15s signed", "0|",
         "{'OAuth2Token': {'OAuth2AccessToken': 'HUSH', 'OAuth2TokenSpec': {'type': 2}}}", "0|"},
        command("RefreshOAuth2Token", CALL(c->RefreshOAuth2Token("7", true)), "{'OAuth2TokenSpec': 7, 'WaitToFinish': true}", "30s"),
        command("RefreshOAuth2Token", CALL(c->RefreshOAuth2Token(false)), "{'WaitToFinish': false}"),
        flag("IsOAuth2TokenExpired", CALL(c->IsOAuth2TokenExpired(kSpec)), kWithSpec),
        flag("IsOAuth2TokenExpired", CALL(c->IsOAuth2TokenExpired())),
        flag("IsOAuth2TokenAvailable", CALL(c->IsOAuth2TokenAvailable(kSpec)), kWithSpec),
        flag("IsOAuth2TokenAvailable", CALL(c->IsOAuth2TokenAvailable("no json"))),
        flag("IsOAuth2TokenAvailable", CALL(c->IsOAuth2TokenAvailable())),
        date("GetOAuth2TokenExpiryDate", CALL(c->GetOAuth2TokenExpiryDate(kSpec)), kWithSpec),
        date("GetOAuth2TokenExpiryDate", CALL(c->GetOAuth2TokenExpiryDate())),
        {"GetActiveOAuth2TokenRefreshRetrySchedule", CALL(p->GetActiveOAuth2TokenRefreshRetrySchedule().maxRetryPeriod), "{}", "15s", "0", "{'RetrySchedule': {'maxRetryPeriod': 9}}", "9"},
        command("SetOAuth2TokenRefreshRetrySchedule", CALL(p->SetOAuth2TokenRefreshRetrySchedule({9, {{1, 2}}})), "{'RetrySchedule': {'maxRetryPeriod': 9, 'RetrySteps': [{'maxPeriod': 1, 'interval': 2}]}}"),

        {"InitiateLogin", CALL(c->InitiateLogin(L"d", o.buffer, 64, &o.code, &o.status), o.Buffer(), o.code, o.status), "{'DomainKey': 'd'}", "30s signed", "0||-7|-7", initiated, "1|u|4|401", "0|u|4|401"},
        {"InitiateLogin", CALL(c->InitiateLogin(L"d", &o, o.buffer, 64, &o.code, &o.status), o.code, o.status), "{'DomainKey': 'd'}", "30s signed", "0|2|0", initiated, "1|1|401", "0|1|401"},
        {"InitiateLogin", CALL(c->InitiateLogin(o.buffer, 64, &o.code, &o.status), o.code, o.status), "{'DomainKey': ''}", "30s signed", "0|2|0", "{'HttpCode': 200}", "1|0|200", "0|0|200"},
        {"InitiateLogin", TEXT_CALL(c->InitiateLogin(o.buffer, 64)), "{'DomainKey': ''}", "30s signed", "0|", initiated, "1|u", "0|u"},
        command("CompleteLogin", CALL(c->CompleteLogin(R"({"Cookies": [{"Name": "n", "Value": "HUSH"}]})")), "{'LoginCookies': " + kCookies + "}", "30s signed"),
        command("CompleteLogin", CALL(c->CompleteLogin("HUSH")), "{'LoginCookies': {'Cookies': []}}", "30s signed"),
        command("CompleteLogin", CALL(c->CompleteLogin()), "{}", "30s signed"),
        command("RestoreLogin", CALL(c->RestoreLogin()), "{'ForceReload': false}"),
        command("RestoreLogin", CALL(p->RestoreLogin(true)), "{'ForceReload': true}"),
        command("Logout", CALL(c->Logout()), "{}", "1m signed"),
        command("Logout", CALL(ui->Logout()), "{}", "1m signed"),
        {"InitiateLogout", CALL(c->InitiateLogout(o.buffer, 64, &o.narrow, Authenticate), o.Buffer(), o.narrow), "{}", "30s", "0||null", "{'Url': 'u', 'LoginCookies': " + kCookies + "}", "1|u|" + kCookies},
        {"InitiateLogout", TEXT_CALL(c->InitiateLogout(o.buffer, 64, nullptr, Authenticate)), "{}", "30s", "0|", "{'Url': 'u'}", "1|u"},
        command("CompleteLogout", CALL(c->CompleteLogout())),

        command("Login", CALL(ui->Login()), dialog + ", 'DomainKey': ''}", "5m:15s signed"),
        command("Login", CALL(ui->Login(L"d")), dialog + ", 'DomainKey': 'd'}", "5m:15s signed"),
        command("Login", CALL(ui->Login(L"", L"HUSH", true)), dialog + ", 'DomainKey': ''}", "5m:15s signed"),
        command("Login", CALL(ui->Login(L"u", L"HUSH", true, o.text)), credentials + "'AcceptTOS': false, 'ShowDialogDuringAutoLogin': true}", "5m:15s signed"),
        {"Login", CALL(ui->Login(L"u", L"HUSH", true, false, o.text), o.text), credentials + "'AcceptTOS': true, 'ShowDialogDuringAutoLogin': false}", "5m:15s signed", "0|", "{}", "1|", "0|"},
        command("ShowAccountSettings", CALL(ui->ShowAccountSettings()), dialog + "}", "5m:15s"),
        {"GetLoginButtonMenu", CALL(DescribeMenu(r->GetLoginButtonMenu())), "{}", "30s", "null", "{'LoginButtonMenu': {'Text': 't'}}", "t"},
        {"ExecuteApplicationFrameCommand", CALL((r->ExecuteApplicationFrameCommand(L"id_sign_in"), 0)), "{'CommandId': 'id_sign_in'}", "15s", "0", "{}", "0"},

        flag("HasProxyAuthentication", CALL(c->HasProxyAuthentication(L"h", 80)), "{'HostName': 'h', 'Port': 80}"),
        {"GetProxyAuthentication", CALL(c->GetProxyAuthentication(L"h", 80, o.buffer, 64, o.buffer2, 64, Authenticate), o.Buffer(), std::wstring(o.buffer2)),
         "{'HostName': 'h', 'Port': 80}", "15s signed", "0||", "{'UserName': 'u', 'Password': 'HUSH'}", "1|u|HUSH", "0||"},
        command("SetProxyAuthentication", CALL(c->SetProxyAuthentication(L"h", 80, L"u", L"HUSH", Authenticate)), "{'HostName': 'h', 'Port': 80, 'UserName': 'u', 'Password': 'HUSH'}", "15s signed"),
        flag("HasProxyInfo", CALL(c->HasProxyInfo())),
        command("ClearProxyInfo", CALL(c->ClearProxyInfo())),

        flag("IsCacheEnabled", CALL(c->IsCacheEnabled(-3)), "{'CacheType': -3}"),
        flag("IsCacheAvailable", CALL(c->IsCacheAvailable(3)), "{'CacheType': 3}"),
        {"EnableCache", CALL((c->EnableCache(3, true), 0)), "{'CacheType': 3, 'Enable': true}", "15s", "0", "{}", "0"},
        {"InvalidateCache", CALL((c->InvalidateCache(3), 0)), "{'CacheType': 3}", "15s", "0", "{}", "0"},
    };
    // clang-format on
}

}  // namespace Testing
