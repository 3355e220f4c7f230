// The server's caches, and its diagnostics.
#include "sso/requests/Ask.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;

bool SSOClientImp::IsCacheEnabled(int cacheType) {
    return Ask("IsCacheEnabled", {{"CacheType", cacheType}}).Flag("IsCacheEnabled");
}

void SSOClientImp::EnableCache(int cacheType, bool enable) {
    Ask("EnableCache", {{"CacheType", cacheType}, {"Enable", enable}});
}

bool SSOClientImp::IsCacheAvailable(int cacheType) {
    return Ask("IsCacheAvailable", {{"CacheType", cacheType}}).Flag("IsCacheAvailable");
}

void SSOClientImp::InvalidateCache(int cacheType) {
    Ask("InvalidateCache", {{"CacheType", cacheType}});
}

std::string SSOClientImp::GetClientInfoOrSessionState(bool clientInfo) {
    const Reply reply = Ask(clientInfo ? "GetClientInfo" : "GetSessionState");
    return reply.result ? JsonToText(reply.body) : std::string();
}

bool SSOClientImp::PingSSOServer(std::map<std::string, std::string>& info) {
    const Reply reply = Ask("PingSSOServer", ClientPidParameters()).IfSucceeded();
    auto merged = info;
    for (const std::string& name : reply.body.getMemberNames()) merged[name] = reply.body[name].asString();
    info = std::move(merged);
    return reply.result;
}

bool SSOClientImp::FreezeSSOServerProcess(AuthenticatorFunction authenticator) {
    return AuthenticateCaller(authenticator, "FreezeSSOServerProcess") &&
           Ask("FreezeSSOServerProcess", ClientPidParameters()).result;
}
