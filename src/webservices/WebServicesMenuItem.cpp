#include "webservices/WebServicesMenuItem.h"

#include "stdutil/HostBuffers.h"
#include "stdutil/JsonText.h"

namespace Tessaran::WebServicesUI {

using namespace StdUtil;

WebServicesMenuItem::WebServicesMenuItem(const Json::Value& json)
    : isSeparator_(json["IsSeparator"].asBool()),
      isCheckable_(json["IsCheckable"].asBool()),
      isChecked_(json["IsChecked"].asBool()),
      isVisible_(json["IsVisible"].asBool()),
      isEnabled_(json["IsEnabled"].asBool()),
      text_(AsWide(json["Text"])),
      id_(AsWide(json["Id"])),
      imageURL_(AsWide(json["ImageURL"])),
      description_(AsWide(json["Description"])),
      actionUrl_(AsWide(json["ActionUrl"])) {
    const Json::Value& subMenu = json["SubMenu"];
    for (Json::ArrayIndex i = 0; i < subMenu.size(); ++i) AddSubMenuItem(CreateMenuItemFromJson(subMenu[i]));
}

int WebServicesMenuItem::GetText(wchar_t* buffer, int size) {
    return CopyToHost(text_, buffer, size);
}

int WebServicesMenuItem::GetId(wchar_t* buffer, int size) {
    return CopyToHost(id_, buffer, size);
}

int WebServicesMenuItem::GetImageURL(wchar_t* buffer, int size) {
    return CopyToHost(imageURL_, buffer, size);
}

int WebServicesMenuItem::GetDescription(wchar_t* buffer, int size) {
    return CopyToHost(description_, buffer, size);
}

IWebServicesMenuItem* WebServicesMenuItem::GetSubMenuItem(int index) {
    return index >= 0 && index < GetSubMenuCount() ? children_[index] : nullptr;
}

void WebServicesMenuItem::AddSubMenuItem(IWebServicesMenuItem* item) {
    InsertSubMenuItem(GetSubMenuCount(), item);
}

void WebServicesMenuItem::InsertSubMenuItem(int index, IWebServicesMenuItem* item) {
    if (!item) return;
    // An item that is listed in several places is still deleted only once.
    if (auto* ours = dynamic_cast<WebServicesMenuItem*>(item); ours && ours != this && !ours->hasOwner_) {
        owned_.emplace_back(ours);
        ours->hasOwner_ = true;
    }
    children_.insert(GetSubMenuItem(index) ? children_.begin() + index : children_.end(), item);
}

IWebServicesMenuItem* CreateMenuItemFromJson(const Json::Value& json) {
    return new WebServicesMenuItem(json);
}

}  // namespace Tessaran::WebServicesUI
