#include "sso/requests/Ask.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;

bool SSOClientImp::HasProxyAuthentication(const wchar_t* hostName, int port) {
    return Ask("HasProxyAuthentication", {{"HostName", WideToUtf8(hostName)}, {"Port", port}})
        .Flag("HasProxyAuthentication");
}

bool SSOClientImp::GetProxyAuthentication(const wchar_t* hostName, int port, std::wstring& userName,
                                          std::wstring& password, AuthenticatorFunction authenticator) {
    const Reply reply =
        AskAs(authenticator, "GetProxyAuthentication", {{"HostName", WideToUtf8(hostName)}, {"Port", port}})
            .IfSucceeded();
    std::tie(userName, password) = std::pair(reply.Text("UserName"), reply.Text("Password"));
    return reply.result;
}

bool SSOClientImp::SetProxyAuthentication(const wchar_t* hostName, int port, const wchar_t* userName,
                                          const wchar_t* password, AuthenticatorFunction authenticator) {
    const Parameters parameters{{"HostName", WideToUtf8(hostName)},
                                {"Port", port},
                                {"UserName", WideToUtf8(userName)},
                                {"Password", WideToUtf8(password)}};
    return AskAs(authenticator, "SetProxyAuthentication", parameters).result;
}

bool SSOClientImp::HasProxyInfo() {
    return Ask("HasProxyInfo").Flag("HasProxyInfo");
}

bool SSOClientImp::ClearProxyInfo() {
    return Ask("ClearProxyInfo").result;
}
