#include "server/SSOServerManager.h"
#include "sso/ClientLogging.h"
#include "sso/facade/Facades.h"
#include "sso/facade/Startup.h"

namespace Tessaran::SSO {
namespace {

using namespace SSOServices;
using Log::Shielded;

// The one object that stands for an interface.
template <class Interface>
StdUtil::Guarded<std::shared_ptr<Interface>>& Singleton() {
    return StdUtil::ModuleWide<StdUtil::Guarded<std::shared_ptr<Interface>>>();
}

template <class Interface, class Create>
std::shared_ptr<Interface> GetOrCreate(Create create) {
    return Shielded([&] {
        return Singleton<Interface>().With([&](std::shared_ptr<Interface>& instance) {
            if (!instance) instance = create();
            return instance;
        });
    });
}

class SSOLogger final : public ISSOLogger {
public:
    std::shared_ptr<Log::ILogger> GetLogger(std::wstring category) override {
        return Shielded([&] { return SSO::GetLogger(category); });
    }
};

class SSOClientFactory final : public ISSOClientFactory {
public:
    std::shared_ptr<ISSOLogger> GetSSOLogger() override {
        return GetOrCreate<ISSOLogger>([] { return std::make_shared<SSOLogger>(); });
    }

    std::shared_ptr<ISSOClientModule> GetSSOClientModule() override {
        return GetOrCreate<ISSOClientModule>(CreateSSOClientModule);
    }

    std::shared_ptr<ISSOClient> GetSSOClient() override { return Shielded(GetClientInstance); }

    std::shared_ptr<ISSOClientUI> GetSSOClientUI() override { return Shielded(GetClientUIInstance); }

    std::shared_ptr<ISSOClientPrivate> GetSSOClientPrivate() override {
        return GetOrCreate<ISSOClientPrivate>(CreateSSOClientPrivate);
    }

    std::shared_ptr<ISSOServerManager> GetSSOServerManager() override {
        return GetOrCreate<ISSOServerManager>(CreateSSOServerManager);
    }
};

}  // namespace

void ReleaseFactorySingletons() {
    if (IsClientInitialized()) return;
    Singleton<ISSOLogger>().Exchange(nullptr);
    Singleton<ISSOClientPrivate>().Exchange(nullptr);
    Singleton<ISSOClientModule>().Exchange(nullptr);
    Singleton<ISSOClientFactory>().Exchange(nullptr);
}

}  // namespace Tessaran::SSO

std::shared_ptr<Tessaran::SSOServices::ISSOClientFactory> GetSSOClientFactory() {
    using namespace Tessaran::SSO;
    return GetOrCreate<ISSOClientFactory>([] { return std::make_shared<SSOClientFactory>(); });
}
