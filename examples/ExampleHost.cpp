// A small host: example_host <path of the server's executable>
#include <windows.h>

#include <Tessaran/TsSSOClient.h>

#include <filesystem>
#include <iostream>
#include <utility>

using namespace Tessaran::SSOServices;

namespace {

// Hears of events while the thread that initialised the library retrieves its messages.
class Observer final : public ISSOClientUIObserver {
public:
    void OnLoggedIn() override { Report("logged in"); }
    void OnLoggedOut() override { Report("logged out"); }
    void OnAccountCreated() override {}
    void OnTokenRefreshed() override {}
    void OnLoginDialogTimeoutInTsSSOServer() override {}

    // An application has a message loop of its own. This one runs until the next event.
    void WaitForEvent() {
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, nullptr);
        for (MSG message; !event_ && GetMessageW(&message, nullptr, 0, 0) > 0;) DispatchMessageW(&message);
        KillTimer(nullptr, timer);
        std::cout << "Event: " << std::exchange(event_, nullptr) << '\n';
    }

private:
    void Report(const char* event) { event_ = event; }

    const char* event_ = nullptr;
};

bool LogIn(ISSOClientUI& ui, ISSOClient& client, Observer& observer) {
    if (!ui.Login()) return false;
    observer.WaitForEvent();
    wchar_t name[256];
    wchar_t email[256];
    client.GetLoginUserName(name, 256);
    client.GetUserEmail(email, 256);
    std::wcout << L"User: " << name << L" <" << email << L">\n";
    // A null buffer asks for the length. Tokens are secrets: do not print them.
    std::cout << "Got a token of " << client.GetAccessToken(nullptr, 0) << " characters\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: example_host <path of the server's executable>\n";
        return 2;
    }
    const std::filesystem::path executable = argv[1];

    const auto factory = GetSSOClientFactory();
    const auto server = factory->GetSSOServerManager();
    server->SetServerPaths(executable.parent_path().c_str(), executable.c_str());
    server->SetProcessName("Example.SSO");
    server->SetServerName("Example.Server");

    const auto module = factory->GetSSOClientModule();
    module->SetProductName(L"Example host");
    module->InitializeUI(true);
    const auto client = factory->GetSSOClient();
    const auto ui = factory->GetSSOClientUI();
    Observer observer;
    ui->AddObserver(&observer);
    std::cout << std::boolalpha << "Server running: " << server->IsServerRunning() << '\n';

    bool fine = LogIn(*ui, *client, observer);

    std::cout << "Asking the server to go away\n";
    fine = server->QuitServer(5000) && fine;
    std::cout << "Server running: " << server->IsServerRunning() << '\n';
    // The next request starts a new server by itself.
    fine = fine && LogIn(*ui, *client, observer) && client->Logout();
    if (fine) observer.WaitForEvent();

    ui->RemoveObserver(&observer);
    module->UninitializeUI();
    // A real host leaves the server running for the user's other applications.
    fine = server->QuitServer(5000) && fine;
    std::cout << (fine ? "Done\n" : "Something failed; see the log\n");
    return fine ? 0 : 1;
}
