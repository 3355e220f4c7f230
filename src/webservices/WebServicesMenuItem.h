#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Tessaran/IWebServicesMenuItem.h>
#include <json/value.h>

namespace Tessaran::WebServicesUI {

class WebServicesMenuItem final : public IWebServicesMenuItem {
public:
    /// The tree that `json` describes. Throws for a member of the wrong type.
    explicit WebServicesMenuItem(const Json::Value& json);

    int GetText(wchar_t* buffer, int size) override;
    int GetId(wchar_t* buffer, int size) override;
    int GetImageURL(wchar_t* buffer, int size) override;
    int GetDescription(wchar_t* buffer, int size) override;
    bool IsSeparator() override { return isSeparator_; }
    bool IsVisible() override { return isVisible_; }
    bool IsEnabled() override { return isEnabled_; }
    bool IsCheckable() override { return isCheckable_; }
    bool IsChecked() override { return isChecked_; }
    bool HasSubMenu() override { return !children_.empty(); }
    int GetSubMenuCount() override { return static_cast<int>(children_.size()); }
    IWebServicesMenuItem* GetSubMenuItem(int index) override;
    void AddSubMenuItem(IWebServicesMenuItem* item) override;
    void InsertSubMenuItem(int index, IWebServicesMenuItem* item) override;

private:
    const bool isSeparator_;
    const bool isCheckable_;
    const bool isChecked_;
    const bool isVisible_;
    const bool isEnabled_;
    const std::wstring text_;
    const std::wstring id_;
    const std::wstring imageURL_;
    const std::wstring description_;
    const std::wstring actionUrl_;
    std::vector<IWebServicesMenuItem*> children_;

    // Ownership is settled when a child is added: by the time we go, a host may have deleted its own.
    std::vector<std::unique_ptr<WebServicesMenuItem>> owned_;
    bool hasOwner_ = false;
};

/// A tree that the caller deletes. Throws for a member of the wrong type.
IWebServicesMenuItem* CreateMenuItemFromJson(const Json::Value& json);

}  // namespace Tessaran::WebServicesUI
