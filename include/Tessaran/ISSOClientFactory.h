#pragma once

#include <memory>
#include <string>

#include <Tessaran/Export.h>
#include <Tessaran/ILogger.h>
#include <Tessaran/ISSOClient.h>
#include <Tessaran/ISSOClientModule.h>
#include <Tessaran/ISSOClientPrivate.h>
#include <Tessaran/ISSOClientUI.h>
#include <Tessaran/ISSOServerManager.h>

namespace Tessaran::SSOServices {

/// Lets a host write to the library's log. Callable from any thread.
class ISSOLogger {
public:
    virtual ~ISSOLogger() = default;

    /// The same logger for the same category. Sets up logging if that has not been done.
    virtual std::shared_ptr<Log::ILogger> GetLogger(std::wstring category) = 0;
};

/// Hands out the library's objects. Callable from any thread. Each stays valid for as long as the host
/// holds it, also past a shut-down.
class ISSOClientFactory {
public:
    virtual ~ISSOClientFactory() = default;

    virtual std::shared_ptr<ISSOLogger> GetSSOLogger() = 0;
    virtual std::shared_ptr<ISSOClientModule> GetSSOClientModule() = 0;
    /// Null unless the module is initialised.
    virtual std::shared_ptr<ISSOClient> GetSSOClient() = 0;
    /// Null unless the module is initialised with `InitializeUI`.
    virtual std::shared_ptr<ISSOClientUI> GetSSOClientUI() = 0;
    virtual std::shared_ptr<ISSOClientPrivate> GetSSOClientPrivate() = 0;
    virtual std::shared_ptr<ISSOServerManager> GetSSOServerManager() = 0;
};

}  // namespace Tessaran::SSOServices

/// The way into the library. Link against it, or find it under this name with `GetProcAddress`.
extern "C" TSSSO_API std::shared_ptr<Tessaran::SSOServices::ISSOClientFactory> GetSSOClientFactory();
