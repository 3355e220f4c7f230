#pragma once

#include <memory>

#include <Tessaran/IRsaCryptor.h>

namespace Tessaran::SSOServices {

/// Starts and stops the client, and holds the settings of the library as a whole.
///
/// Initialise and shut down on the GUI thread. These calls are counted, and are always true;
/// `IsInitialized` tells the state. Do not make them from `DllMain`, where threads can neither start nor
/// end; only while the process ends is a shut-down harmless there, and then every request fails at once.
///
/// The other operations are callable from any thread. Texts follow the rules of <Tessaran/TsSSOClient.h>.
class ISSOClientModule {
public:
    virtual ~ISSOClientModule() = default;

    /// The first call sets up logging, finds or starts the server, tells it about OAuth2, and hooks this
    /// thread's message loop for events; it blocks until the server has answered or has timed out.
    /// A later call can only switch OAuth2 on.
    virtual bool Initialize(const char* oauth2TokenSpecJson) = 0;
    virtual bool Initialize(bool enableOAuth2) = 0;
    virtual bool IsInitialized() = 0;
    /// The last call says goodbye to the server, which runs on, and fails the requests under way.
    virtual bool Uninitialize() = 0;

    /// The same with an `ISSOClientUI`. It has a count of its own, and holds one count of the above.
    /// A later call only counts: it does not even switch OAuth2 on.
    virtual bool InitializeUI(const char* oauth2TokenSpecJson) = 0;
    virtual bool InitializeUI(bool enableOAuth2) = 0;
    virtual bool IsUIInitialized() = 0;
    virtual bool UninitializeUI() = 0;

    /// One text that the library merely keeps for its hosts.
    virtual int GetStoredString(wchar_t* buffer, int size) = 0;
    virtual void SetStoredString(const wchar_t* text) = 0;

    /// The cryptor that replaces the built-in one; null for none.
    virtual std::shared_ptr<WebServices::IRsaCryptor> GetRsaCryptor() = 0;
    virtual void SetRsaCryptor(std::shared_ptr<WebServices::IRsaCryptor> cryptor) = 0;

    /// Where the server looks for its support files. Each is a request that blocks for up to 15 s.
    virtual int GetSupportFileSearchPaths(wchar_t* buffer, int size) = 0;
    virtual bool SetSupportFileSearchPaths(const wchar_t* paths) = 0;

    /// The name under which this host introduces itself to servers.
    virtual int GetProductName(wchar_t* buffer, int size) = 0;
    virtual void SetProductName(const wchar_t* name) = 0;

    /// False.
    virtual bool Reserved17() = 0;
};

}  // namespace Tessaran::SSOServices
