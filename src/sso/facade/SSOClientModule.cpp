#include "sso/facade/Facades.h"
#include "sso/facade/Startup.h"
#include "stdutil/Processes.h"
#include "webservices/DefaultCryptor.h"

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;
using Log::Shielded;
using WebServices::IRsaCryptor;

struct ModuleStoredString : Guarded<std::wstring> {};

bool Start(void (*initialize)(bool, const char*), bool enableOAuth2, const char* oauth2TokenSpecJson) {
    Shielded([&] { initialize(enableOAuth2, oauth2TokenSpecJson); });
    return true;
}

bool Stop(void (*uninitialize)()) {
    // From a static destructor of some DLL: no thread is left to say goodbye, or to be stopped.
    if (IsProcessEnding()) return true;
    Shielded(uninitialize);
    Shielded(ReleaseFactorySingletons);
    return true;
}

class SSOClientModule final : public SSOServices::ISSOClientModule {
public:
    bool Initialize(const char* spec) override { return Start(InitializeClient, true, spec); }
    bool Initialize(bool enableOAuth2) override { return Start(InitializeClient, enableOAuth2, nullptr); }
    bool IsInitialized() override { return Shielded(IsClientInitialized); }
    bool Uninitialize() override { return Stop(UninitializeClient); }

    bool InitializeUI(const char* spec) override { return Start(InitializeClientUI, true, spec); }
    bool InitializeUI(bool enableOAuth2) override { return Start(InitializeClientUI, enableOAuth2, nullptr); }
    bool IsUIInitialized() override { return Shielded(IsClientUIInitialized); }
    bool UninitializeUI() override { return Stop(UninitializeClientUI); }

    int GetStoredString(wchar_t* buffer, int size) override {
        return FetchToHost([] { return ModuleWide<ModuleStoredString>().Get(); }, buffer, size);
    }

    void SetStoredString(const wchar_t* text) override {
        Shielded([&] { ModuleWide<ModuleStoredString>().Exchange(TextOrEmpty(text)); });
    }

    std::shared_ptr<IRsaCryptor> GetRsaCryptor() override { return Shielded(WebServices::GetRsaCryptor); }

    void SetRsaCryptor(std::shared_ptr<IRsaCryptor> cryptor) override {
        Shielded([&] { WebServices::SetRsaCryptor(cryptor); });
    }

    int GetSupportFileSearchPaths(wchar_t* buffer, int size) override {
        return FetchToHost(SSOClientImp::GetSupportFileSearchPaths, buffer, size);
    }

    bool SetSupportFileSearchPaths(const wchar_t* paths) override {
        return Shielded([&] { return SSOClientImp::SetSupportFileSearchPaths(TextOrEmpty(paths)); });
    }

    int GetProductName(wchar_t* buffer, int size) override {
        return FetchToHost([] { return SSOClientProductName().Get(); }, buffer, size);
    }

    void SetProductName(const wchar_t* name) override {
        Shielded([&] { SSOClientProductName().Exchange(TextOrEmpty(name)); });
    }

    bool Reserved17() override { return false; }
};

}  // namespace

std::shared_ptr<SSOServices::ISSOClientModule> CreateSSOClientModule() {
    return std::make_shared<SSOClientModule>();
}

}  // namespace Tessaran::SSO
