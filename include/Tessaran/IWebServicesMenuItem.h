#pragma once

namespace Tessaran::WebServicesUI {

/// One item of the login button's menu. Whoever receives a tree deletes its root, which deletes the
/// library's items below it. Items of a host's own class stay the host's. One tree serves one thread
/// at a time.
class IWebServicesMenuItem {
public:
    /// These follow the buffer rule of <Tessaran/TsSSOClient.h>.
    virtual int GetText(wchar_t* buffer, int size) = 0;
    virtual int GetId(wchar_t* buffer, int size) = 0;
    virtual int GetImageURL(wchar_t* buffer, int size) = 0;
    virtual int GetDescription(wchar_t* buffer, int size) = 0;

    virtual bool IsSeparator() = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsCheckable() = 0;
    virtual bool IsChecked() = 0;

    virtual bool HasSubMenu() = 0;
    virtual int GetSubMenuCount() = 0;
    /// A pointer into the tree; null when there is no item at `index`.
    virtual IWebServicesMenuItem* GetSubMenuItem(int index) = 0;
    /// Appends `item`, unless it is null.
    virtual void AddSubMenuItem(IWebServicesMenuItem* item) = 0;
    /// Puts `item` before the one at `index`, or appends it when there is none.
    virtual void InsertSubMenuItem(int index, IWebServicesMenuItem* item) = 0;

    virtual ~IWebServicesMenuItem() = default;
};

}  // namespace Tessaran::WebServicesUI
