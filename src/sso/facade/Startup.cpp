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

// Counts one initialisation, and creates the client for the first.
std::shared_ptr<SSOClientImp> AcquireClient() {
    auto imp = std::make_shared<SSOClientImp>();
    const bool first = TheInstances().With([&](Instances& instances) {
        if (instances.SSOClientInitCount == 0) {
            instances.SSOClientInstance = CreateSSOClient(imp);
            SSOClientImp::Active().Exchange(imp);
        }
        imp = SSOClientImp::Active().Get();
        return ++instances.SSOClientInitCount == 1;
    });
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
    StartClient(AcquireClient(), enableOAuth2, oauth2TokenSpecJson);
}

void UninitializeClient() {
    const auto imp = TheInstances().With([](Instances& instances) {
        const bool last = instances.SSOClientInitCount > 0 && --instances.SSOClientInitCount == 0;
        return last ? SSOClientImp::Active().Exchange(nullptr) : nullptr;
    });
    if (!imp) return;

    LogInfo("Uninitializing SSO client");
    const bool saidGoodbye = SSOClientImp::CloseLink();
    imp->ShutDown();
    RemoveApplicationHook();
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
    if (instances.SSOClientInitCount < 1)
        LogError("SSOClient::GetInstance called before initializing. Call SSOClient::Initialize first.");
    return instances.SSOClientInstance;
}

void InitializeClientUI(bool enableOAuth2, const char* oauth2TokenSpecJson) {
    if (TheInstances().With([](Instances& instances) { return ++instances.SSOClientUIInitCount > 1; }))
        return;
    const auto imp = AcquireClient();
    TheInstances().With(
        [&](Instances& instances) { instances.SSOClientUIInstance = CreateSSOClientUI(imp); });
    StartClient(imp, enableOAuth2, oauth2TokenSpecJson);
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
