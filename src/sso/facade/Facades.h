// The objects behind the public interfaces. Each operation of theirs is an exception barrier, and
// turns the engine's results into the forms that hosts expect.
#pragma once

#include <memory>

#include <Tessaran/ISSOClientFactory.h>
#include <Tessaran/IWebServicesRuntime.h>

#include "logging/ExceptionBarrier.h"
#include "sso/SSOClientImp.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/Text.h"

namespace Tessaran::SSO {

std::shared_ptr<SSOServices::ISSOClient> CreateSSOClient(std::shared_ptr<SSOClientImp> imp);
std::shared_ptr<SSOServices::ISSOClientUI> CreateSSOClientUI(std::weak_ptr<SSOClientImp> imp);
std::shared_ptr<WebServicesUI::IWebServicesRuntime> CreateWebServicesRuntime(std::weak_ptr<SSOClientImp> imp);
std::shared_ptr<SSOServices::ISSOClientPrivate> CreateSSOClientPrivate();
std::shared_ptr<SSOServices::ISSOClientModule> CreateSSOClientModule();

/// Lets go of the factory's objects, unless the client is still initialised.
void ReleaseFactorySingletons();

/// Copies the text that `fetch` gives, or the empty one when it throws, by the rule of the getters.
template <class Fetch>
int FetchToHost(Fetch fetch, wchar_t* buffer, int size) {
    return StdUtil::CopyToHost(Log::Shielded(fetch), buffer, size);
}

/// Gives `action(client)`, with the client kept alive meanwhile; after its shut-down, gives failure.
template <class Action>
auto WithClient(const std::weak_ptr<SSOClientImp>& weak, Action action) {
    return Log::Shielded([&] {
        const auto client = weak.lock();
        return client && !client->IsShutDown() ? action(*client) : decltype(action(*client))();
    });
}

}  // namespace Tessaran::SSO
