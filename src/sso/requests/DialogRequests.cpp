#include "sso/requests/Ask.h"
#include "webservices/WebServicesMenuItem.h"

using namespace Tessaran::SSO;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

namespace {

constexpr std::chrono::seconds kLoginTimeoutSeconds{315};
constexpr std::chrono::seconds kShowAccountSettingsTimeoutSeconds{315};

constexpr std::pair<const wchar_t*, Server> kServerCommands[] = {
    {L"ID_Production_Server", Production},
    {L"ID_Staging_Server", Staging},
    {L"ID_Development_Server", Development},
};

}  // namespace

bool SSOClientImp::ShowDialog(const char* name, Json::Value parameters, std::chrono::seconds timeout,
                              const char* activation) {
    if (IsProcessEnding()) return false;  // No thread can start any more.
    const HWND parent = parentWindow;
    parameters["ParentWindow"] = reinterpret_cast<std::intptr_t>(parent);
    parameters["ShowDialogAsModeless"] = true;
    // Taken now: after a shut-down from inside the loop, the worker must fail, not begin a new session.
    const auto link = Link();
    const auto send = [&] { return link->SendRequest(name, parameters, timeout); };
    const auto activate = [link, activation](AppModalStateWin::Message) {
        link->SendRequest(activation, {}, kDefaultRequestTimeoutSeconds);
    };
    return modalState_.SendModalRequest(name, send, activate, parent).result;
}

bool SSOClientImp::Login(const wchar_t* domainKey, const wchar_t* userName, const wchar_t* password,
                         bool acceptTOS, bool showDialogDuringAutoLogin) {
    Json::Value parameters = JsonObject({{"DomainKey", WideToUtf8(domainKey)}});
    if (userName && *userName) {
        parameters["UserName"] = WideToUtf8(userName);
        parameters["Password"] = WideToUtf8(password);
        parameters["AcceptTOS"] = acceptTOS;
        parameters["ShowDialogDuringAutoLogin"] = showDialogDuringAutoLogin;
    }
    return ShowDialog("Login", parameters, kLoginTimeoutSeconds, "ActivateLoginDialog");
}

bool SSOClientImp::ShowAccountSettings() {
    return ShowDialog("ShowAccountSettings", {}, kShowAccountSettingsTimeoutSeconds,
                      "ActivateAccountSettingsDialog");
}

void SSOClientImp::ExecuteApplicationFrameCommand(const std::wstring& commandId) {
    const auto* change = std::ranges::find_if(
        kServerCommands, [&](const auto& command) { return commandId == command.first; });
    if (change != std::end(kServerCommands)) {
        if (!SetServer(change->second) && !IsProcessEnding()) {
            MessageBoxW(parentWindow, L"Failed to change server", L"Web Services", MB_ICONERROR);
        }
    } else if (commandId == L"ID_SIGN_IN") {
        Login();
    } else if (commandId == L"ID_SIGN_OUT") {
        Logout();
    } else if (commandId == L"ID_UPDATE_PROFILE") {
        ShowAccountSettings();
    } else {
        Ask("ExecuteApplicationFrameCommand", {{"CommandId", WideToUtf8(commandId)}});
    }
}

Tessaran::WebServicesUI::IWebServicesMenuItem* SSOClientImp::GetLoginButtonMenu() {
    const Reply reply = AskLong("GetLoginButtonMenu");
    return reply.answered ? Tessaran::WebServicesUI::CreateMenuItemFromJson(reply.body["LoginButtonMenu"])
                          : nullptr;
}
