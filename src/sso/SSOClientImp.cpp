#include "sso/SSOClientImp.h"

#include "logging/ExceptionBarrier.h"
#include "sso/requests/Ask.h"
#include "stdutil/Encodings.h"
#include "webservices/WebServicesConfigurationImp.h"

using namespace Tessaran::Ipc;
using namespace Tessaran::Log;
using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;

namespace {

Guarded<std::shared_ptr<ServerLink>>& CurrentLink() {
    return ModuleWide<Guarded<std::shared_ptr<ServerLink>>>();
}

std::shared_ptr<TcpEventClient> CurrentEventClient() {
    const auto link = CurrentLink().Get();
    return link ? link->EventClient() : nullptr;
}

}  // namespace

Guarded<std::shared_ptr<SSOClientImp>>& SSOClientImp::Active() {
    return ModuleWide<Guarded<std::shared_ptr<SSOClientImp>>>();
}

std::shared_ptr<ServerLink> SSOClientImp::Link() {
    // The restored state belongs to the link that asked for it, even when that has been closed since.
    if (auto link = ServerLink::ConnectingOnThisThread()) return link;

    const auto restoreState = [] {
        if (const auto client = Active().Get()) client->ResendConfiguration();
    };
    const auto announce = [] {
        if (const auto client = Active().Get()) client->RaiseEvent(SSOEventId::Reconnected, {}, false);
    };
    return CurrentLink().With([&](std::shared_ptr<ServerLink>& link) {
        if (!link) link = std::make_shared<ServerLink>(SessionCallbacks{restoreState, announce});
        return link;
    });
}

bool SSOClientImp::CloseLink() {
    const auto link = CurrentLink().Get();
    if (!link) return false;
    // It stays the current one meanwhile, or a new link would replace the session that it is ending.
    const bool saidGoodbye = link->Close();
    CurrentLink().Exchange(nullptr);
    return saidGoodbye;
}

void SSOClientImp::ShutDown() {
    shutDown_ = true;
    events.Clear();
}

void SSOClientImp::ResendConfiguration() {
    const Wishes wishes = wishes_.Get();
    if (!wishes.configurations.empty()) {
        LogInfo("Re-sending configuration to SSO process");
        if (wishes.oauth2FlagSent) SendEnableOAuth2(wishes.oauth2Enabled, nullptr);
        for (const auto& [hash, spec] : wishes.tokenSpecs) SendEnableOAuth2(true, &spec);
        for (const auto& [server, overrides] : wishes.urlOverrides) SendSetUrlOverrides(server, overrides);
        for (const auto& [server, configuration] : wishes.configurations) SendSetConfiguration(configuration);
    }
    if (wishes.restoreLogin) RestoreLogin(false);
}

// While the process ends, the watchdog could only wait for threads that are gone.
bool SSOClientImp::DeliversEvents() const {
    return !shutDown_ && !IsProcessEnding();
}

bool SSOClientImp::ProcessEvents() {
    const auto link = DeliversEvents() ? CurrentLink().Get() : nullptr;
    if (!link) return false;
    link->RunWatchdog();

    const auto eventClient = link->EventClient();
    bool processed = false;
    for (std::string text; eventClient && eventClient->GetEvent(text);) {
        std::string name;
        Json::Value body;
        if (!ParseEventMessage(text, name, body)) {
            LogError("Failed to decode event: %1%", MaskMessageForLog(text));
            continue;
        }
        LogInfo("Dispatching %1% event in this process", name);
        RaiseEvent(EventNameToId(name), body, false);
        processed = true;
    }
    return processed;
}

void SSOClientImp::RaiseEvent(SSOEventId id, const Json::Value& body, bool interProcess) {
    if (interProcess) {
        Ask("RaiseEvent", {{"WebServicesEvent", static_cast<int>(id)}, {"RaiseInterProcessEvent", true}});
    }
    events.Dispatch(id, body, [&](const std::wstring& key) { return MatchesConsumerKey(key); });
}

// Events name the key in the clear, while configurations hold it encrypted.
bool SSOClientImp::MatchesConsumerKey(const std::wstring& consumerKey) const {
    for (const auto& entry : wishes_.Get().configurations) {
        const std::string stored =
            WideToUtf8(Tessaran::WebServices::WebServicesConfigurationImp::Of(entry.second).ConsumerKey);
        if (EqualsIgnoringCase(Shielded([&] { return DecryptText(Base64Decode(stored)); }), consumerKey)) {
            return true;
        }
    }
    return false;
}

bool SSOClientImp::HasPendingEvents() const {
    const auto eventClient = DeliversEvents() ? CurrentEventClient() : nullptr;
    return eventClient && eventClient->HasPendingEvents();
}

void SSOClientImp::ClearPendingEvents() {
    if (const auto eventClient = CurrentEventClient()) eventClient->ClearPendingEvents();
}
