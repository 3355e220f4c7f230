#include "sso/facade/Startup.h"

#include "logging/SSOClientLogger.h"
#include "sso/ApplicationHook.h"
#include "sso/ClientLogging.h"
#include "sso/facade/Facades.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;
using WebServicesUI::IWebServicesRuntime;

struct Instances {
    int SSOClientInitCount = 0;
    std::shared_ptr<SSOServices::ISSOClient> SSOClientInstance;
    int SSOClientUIInitCount = 0;
    std::shared_ptr<SSOServices::ISSOClientUI> SSOClientUIInstance;
};

// Held only to count and to swap objects, never while the server or the host is called.
Guarded<Instances>& TheInstances() {
    return ModuleWide<Guarded<Instances>>();
}

void RegisterWebServicesRuntime(IWebServicesRuntime* runtime) {
    const HMODULE frame = GetModuleHandleW(L"TsApplicationFrame.dll");
    const auto entry =
        reinterpret_cast<void (*)()>(frame ? GetProcAddress(frame, "SetWebServicesRuntime") : nullptr);
    if (entry) Shielded([&] { reinterpret_cast<void (*)(IWebServicesRuntime*)>(entry)(runtime); });
}

// Keeps a start-up on another thread from building on the link and the hook that are being taken down.
std::unique_lock<std::mutex> LockTransitions() {
    struct TransitionMutex : std::mutex {};
    return std::unique_lock<std::mutex>(ModuleWide<TransitionMutex>());
}

// Counts one initialisation and gives the client, which the first one creates. Gives null for the UI
// initialisations after the first, which only count.
std::shared_ptr<SSOClientImp> AcquireClient(bool withUi) {
    auto transition = LockTransitions();
    std::shared_ptr<SSOClientImp> imp;
    const bool first = TheInstances().With([&](Instances& instances) {
        if (withUi && ++instances.SSOClientUIInitCount > 1) return false;
        if (instances.SSOClientInitCount == 0) {
            const auto created = std::make_shared<SSOClientImp>();
            instances.SSOClientInstance = CreateSSOClient(created);
            SSOClientImp::Active().Exchange(created);
        }
        imp = SSOClientImp::Active().Get();
        if (withUi) instances.SSOClientUIInstance = CreateSSOClientUI(imp);
        return ++instances.SSOClientInitCount == 1;
    });
    transition.unlock();

    if (first) {
        InitializeLogging();
        LogInfo("Creating SSO client object");
        Shielded([] { SSOClientImp::Link()->StartServer(); });
    }
    return imp;
}

void StartClient(const std::shared_ptr<SSOClientImp>& imp, bool enableOAuth2,
                 const char* oauth2TokenSpecJson) {
    if (imp->initialized.exchange(true)) {
        if (enableOAuth2 && !imp->IsOAuth2Wanted()) imp->EnableOAuth2(true, nullptr);
        return;
    }
    LogInfo("Initializing SSO client object");
    const auto link = SSOClientImp::Link();
    link->CreateEventClient();
    Shielded([&] { imp->EnableOAuth2(enableOAuth2, oauth2TokenSpecJson); });
    if (imp->IsShutDown()) return;

    SetApplicationHook([imp] { imp->ProcessEvents(); });
    const auto runtime = CreateWebServicesRuntime(imp);
    imp->runtime.Exchange(runtime);
    RegisterWebServicesRuntime(runtime.get());
    link->StartEventClient();
}

}  // namespace

void InitializeClient(bool enableOAuth2, const char* oauth2TokenSpecJson) {
    StartClient(AcquireClient(false), enableOAuth2, oauth2TokenSpecJson);
}

void UninitializeClient() {
    auto transition = LockTransitions();
    const auto imp = TheInstances().With([](Instances& instances) {
        const bool last = instances.SSOClientInitCount > 0 && --instances.SSOClientInitCount == 0;
        return last ? SSOClientImp::Active().Exchange(nullptr) : nullptr;
    });
    if (!imp) return;

    LogInfo("Uninitializing SSO client");
    const bool saidGoodbye = SSOClientImp::CloseLink();
    imp->ShutDown();
    RemoveApplicationHook();
    transition.unlock();

    // The frame may still ask the factory for the client while it lets go of the runtime object.
    RegisterWebServicesRuntime(nullptr);
    TheInstances().With([](Instances& instances) {
        return instances.SSOClientInitCount == 0 ? std::exchange(instances.SSOClientInstance, nullptr)
                                                 : nullptr;
    });
    LogInfo(saidGoodbye ? "Uninitialized SSO client"
                        : "SSO client Uninitialization failed due to handshake failure");
}

bool IsClientInitialized() {
    return TheInstances().Get().SSOClientInitCount > 0;
}

std::shared_ptr<SSOServices::ISSOClient> GetClientInstance() {
    const Instances instances = TheInstances().Get();
    if (instances.SSOClientInitCount < 1) {
        LogError("SSOClient::GetInstance called before initializing. Call SSOClient::Initialize first.");
    }
    return instances.SSOClientInstance;
}

void InitializeClientUI(bool enableOAuth2, const char* oauth2TokenSpecJson) {
    if (const auto imp = AcquireClient(true)) StartClient(imp, enableOAuth2, oauth2TokenSpecJson);
}

void UninitializeClientUI() {
    const bool last = TheInstances().With([](Instances& instances) {
        if (instances.SSOClientUIInitCount == 0 || --instances.SSOClientUIInitCount > 0) return false;
        instances.SSOClientUIInstance.reset();
        return true;
    });
    if (last) UninitializeClient();
}

bool IsClientUIInitialized() {
    return TheInstances().Get().SSOClientUIInitCount > 0;
}

std::shared_ptr<SSOServices::ISSOClientUI> GetClientUIInstance() {
    return TheInstances().Get().SSOClientUIInstance;
}

}  // namespace Tessaran::SSO
