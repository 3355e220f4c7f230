#include "sso/requests/Ask.h"
#include "stdutil/HostBuffers.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;

bool SSOClientImp::IsLoggedIn() {
    return Ask("IsLoggedIn").Flag("IsLoggedIn");
}

bool SSOClientImp::IsLoginValid() {
    return Ask("IsLoginValid").Flag("IsLoginValid");
}

bool SSOClientImp::IsLoginExpired() {
    return Ask("IsLoginExpired").Flag("IsLoginExpired");
}

unsigned SSOClientImp::GetLoginExpiryDate() {
    return Ask("GetLoginExpiryDate").Date("LoginExpiryDate");
}

std::wstring SSOClientImp::GetLoginUserName() {
    return AskLong("GetLoginUserName").Text("LoginUserName");
}

std::wstring SSOClientImp::GetUserId() {
    return AskLong("GetUserId").Text("UserId");
}

std::wstring SSOClientImp::GetUserEmail() {
    return AskLong("GetUserEmail").Text("UserEmail");
}

std::wstring SSOClientImp::GetUserFirstName() {
    return AskLong("GetUserFirstName").Text("UserFirstName");
}

std::wstring SSOClientImp::GetUserLastName() {
    return AskLong("GetUserLastName").Text("UserLastName");
}

std::wstring SSOClientImp::GetUserInfo() {
    return AskLong("GetUserInfo").Text("UserInfo");
}

std::wstring SSOClientImp::GetLoginInfo(AuthenticatorFunction authenticator) {
    return AskAs(authenticator, "GetLoginInfo", {}, kLongRequestTimeoutSeconds)
        .IfSucceeded()
        .Text("LoginInfo");
}

std::wstring SSOClientImp::GetLdapDomainKey() {
    return Ask("GetLdapDomainKey").Text("LdapDomainKey");
}

int SSOClientImp::GetServiceEntitlement(const wchar_t* serviceName, std::wstring& entitlementXml) {
    const Reply reply = AskLong("GetServiceEntitlement", {{"ServiceName", WideToUtf8(serviceName)}});
    // A missing code would read as 0, which means entitled.
    if (!reply.result && reply.body["ServiceEntitlement"].isNull()) return kEntitlementUnknown;
    entitlementXml = reply.Text("ServiceEntitlementXml");
    return reply.Number("ServiceEntitlement");
}

bool SSOClientImp::GetServiceEntitlementEx(const std::optional<std::wstring>& serviceName,
                                           std::wstring& xml) {
    Json::Value parameters;
    if (serviceName) parameters["ServiceName"] = WideToUtf8(*serviceName);
    const Reply reply = AskLong("GetServiceEntitlementEx", parameters);
    xml = reply.Text("ServiceEntitlementExXml");
    return reply.result;
}

bool SSOClientImp::GetCloudStorageQuota(std::int64_t* totalQuota, std::int64_t* usedQuota) {
    Store(totalQuota, 0);
    Store(usedQuota, 0);
    const Reply reply = AskLong("GetCloudStorageQuota");
    const std::int64_t total = reply.body["TotalQuota"].asInt64();
    const std::int64_t used = reply.body["UsedQuota"].asInt64();
    Store(totalQuota, total);
    Store(usedQuota, used);
    return reply.result;
}
