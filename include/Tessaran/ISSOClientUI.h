#pragma once

#include <string>

#include <Tessaran/Observers.h>
#include <Tessaran/WindowHandle.h>

namespace Tessaran::SSOServices {

/// The server's dialogs. Meant for the GUI thread. After the library's shut-down, every operation fails.
///
/// A dialog operation lasts until the user closes the dialog, 315 s at most, and dispatches the calling
/// thread's window messages meanwhile. While one dialog is open, asking for another only brings that
/// one to the front, and gives true.
class ISSOClientUI {
public:
    virtual ~ISSOClientUI() = default;

    /// The empty text.
    virtual int Reserved1(wchar_t* buffer, int size) = 0;
    /// Does nothing.
    virtual void Reserved2() = 0;

    /// The owner of the dialogs; null at first.
    virtual HWND GetParentWindow() = 0;
    virtual void SetParentWindow(HWND window) = 0;

    /// Logs in with the given credentials, with a dialog if need be. `message` is emptied.
    virtual bool Login(const wchar_t* userName, const wchar_t* password, bool acceptTOS,
                       bool showDialogDuringAutoLogin, std::wstring& message) = 0;
    virtual bool Login(const wchar_t* userName, const wchar_t* password, bool showDialogDuringAutoLogin,
                       std::wstring& message) = 0;
    virtual bool Login(const wchar_t* userName, const wchar_t* password, bool showDialogDuringAutoLogin) = 0;
    /// Shows the login dialog, for a domain or the ordinary one.
    virtual bool Login(const wchar_t* domainKey) = 0;
    virtual bool Login() = 0;

    /// Blocks for up to 15 s.
    virtual bool IsLoginInProgress() = 0;
    /// Blocks for up to 60 s.
    virtual bool Logout() = 0;
    /// A dialog.
    virtual bool ShowAccountSettings() = 0;

    /// False.
    virtual bool Reserved13() = 0;

    /// The observer stays the host's. Adding it twice, or adding null, does nothing.
    virtual void AddObserver(WebServicesUI::IWebServicesRuntimeObserver* observer) = 0;
    virtual void AddObserver(ISSOClientUIObserver* observer) = 0;
    virtual void RemoveObserver(WebServicesUI::IWebServicesRuntimeObserver* observer) = 0;
    virtual void RemoveObserver(ISSOClientUIObserver* observer) = 0;
};

}  // namespace Tessaran::SSOServices
