#pragma once

#include <Tessaran/IWebServicesMenuItem.h>
#include <Tessaran/Observers.h>
#include <Tessaran/WebServicesTypes.h>
#include <Tessaran/WindowHandle.h>

namespace Tessaran::WebServicesUI {

/// What the application frame needs for its login button. If "TsApplicationFrame.dll" is loaded, its
/// export `SetWebServicesRuntime(IWebServicesRuntime*)` receives this object at start-up and null at
/// shut-down. The object stays the library's, and must not be used after that.
///
/// Meant for the GUI thread. Operations block like their namesakes in `ISSOClient`.
class IWebServicesRuntime {
public:
    /// True, and nothing.
    virtual bool Reserved0() = 0;
    virtual void Reserved1() = 0;

    virtual bool IsLoggedIn() = 0;
    virtual bool IsLoginValid() = 0;

    /// Carries out the menu item with this id. That can show a dialog or a message box.
    virtual void ExecuteApplicationFrameCommand(const wchar_t* commandId) = 0;

    /// The observer stays the caller's. Adding it twice, or adding null, does nothing.
    virtual void AddObserver(IWebServicesRuntimeObserver* observer) = 0;
    virtual void RemoveObserver(IWebServicesRuntimeObserver* observer) = 0;

    /// A tree that the caller deletes; null on failure. Blocks for up to 30 s.
    virtual IWebServicesMenuItem* GetLoginButtonMenu() = 0;

    /// The owner of dialogs and message boxes.
    virtual void SetParentWindow(HWND window) = 0;

    /// Does nothing.
    virtual void Reserved9() = 0;

    /// These follow the buffer rule of <Tessaran/TsSSOClient.h>.
    virtual int GetLoginUserName(wchar_t* buffer, int size) = 0;
    virtual int GetUserId(wchar_t* buffer, int size) = 0;

    virtual WebServices::Server GetServer() = 0;

    /// A URL with which a browser takes over the login, to `delete[]`; null on failure.
    virtual wchar_t* GetSignedExchangeUrlForBrowser(const wchar_t* productLine, const wchar_t* release) = 0;

    virtual ~IWebServicesRuntime() = default;
};

}  // namespace Tessaran::WebServicesUI
