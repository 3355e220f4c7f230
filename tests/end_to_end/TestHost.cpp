// test_host SERVER COMMAND ARGUMENT...: a further host process, which loads the library by its name.
//
//   leave STATE HOW   gets into STATE, then leaves in that way, with exit code 42
//   load NAME COUNT   on the event NAME.go, sends COUNT requests from each of 8 threads
//   endure NAME       sends from 8 threads until the event NAME.stop, then waits for a "LoggedOut"
#include <windows.h>

#include <Tessaran/TsSSOClient.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/Import.h"

using namespace Tessaran::SSOServices;
using namespace std::string_literals;
using Testing::Import;

namespace {

enum ExitCode { kFine = 0, kFailedRequest = 1, kWrongAnswer = 2, kLeft = 42 };

const HMODULE library = LoadLibraryW(L"TsSSOClient.dll");
HMODULE frame = nullptr;
std::shared_ptr<ISSOClientFactory> factory;

void UseServer(const std::filesystem::path& server) {
    factory = Import<decltype(GetSSOClientFactory)>(library, "GetSSOClientFactory")();
    const auto manager = factory->GetSSOServerManager();
    manager->SetServerPaths(server.parent_path().c_str(), server.c_str());
    manager->SetProcessName("proc");
    manager->SetServerName("srv");
    manager->SetCommandLineArguments({"--control", (server.parent_path() / "control").string()});
}

HANDLE NamedEvent(const std::wstring& name) {
    return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
}

// Each request asks for a URL that no other does.
ExitCode AskOnce(ISSOClientPrivate& extras) {
    static std::atomic<int> number = 0;
    const std::wstring key = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++number);
    const std::wstring url = extras.GetUrl(key);
    if (url.empty()) return kFailedRequest;
    return url == L"https://sso.example/" + key ? kFine : kWrongAnswer;
}

template <class More>
int AskFromThreads(More more) {
    std::atomic<int> outcomes = kFine;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, extras = factory->GetSSOClientPrivate()] {
            for (int sent = 0; more(sent); ++sent) outcomes |= AskOnce(*extras);
        });
    }
    threads.clear();
    return outcomes;
}

// What a plug-in might do in a static destructor. No request can work any more, and nothing may wait.
void CleanUpAsPlugIn() {
    const auto start = GetTickCount64();
    const auto late = Import<decltype(GetSSOClientFactory)>(library, "GetSSOClientFactory")();
    late->GetSSOClientModule()->InitializeUI(true);
    const AuthenticatorFunction fatal = [](const char*, int, unsigned char*, int, wchar_t*) -> int {
        return TerminateProcess(GetCurrentProcess(), kWrongAnswer);
    };
    const bool worked = AskOnce(*late->GetSSOClientPrivate()) != kFailedRequest ||
                        late->GetSSOClientPrivate()->FreezeSSOServerProcess(fatal) ||
                        late->GetSSOClientUI()->Login() || late->GetSSOClient()->ProcessEvents();
    late->GetSSOServerManager()->IsServerRunning();
    // Its failure would otherwise wait for a click.
    Import<Tessaran::WebServicesUI::IWebServicesRuntime*()>(frame, "GetWebServicesRuntime")()
        ->ExecuteApplicationFrameCommand(L"ID_Staging_Server");
    for (int i = 0; i < 2; ++i) late->GetSSOClientModule()->UninitializeUI();
    // A request or a goodbye that nobody is left to send would sit out its time-out.
    if (worked || GetTickCount64() - start >= 15'000) TerminateProcess(GetCurrentProcess(), kFailedRequest);
}

int Leave(const std::wstring& server, const std::wstring& state, const std::wstring& how) {
    if (how == L"plug-in") frame = LoadLibraryW(L"TsApplicationFrame.dll");
    if (state != L"loaded") UseServer(server);
    if (state != L"loaded" && state != L"configured") {
        if (state != L"asked") factory->GetSSOClientModule()->InitializeUI(true);
        if (AskOnce(*factory->GetSSOClientPrivate()) != kFine) return kFailedRequest;
        if (state == L"finished") factory->GetSSOClientModule()->UninitializeUI();
    }
    if (state == L"asking") {
        static std::atomic<int> requests = 0;
        std::thread([] { AskFromThreads([](int) { return ++requests; }); }).detach();
        while (requests < 50) Sleep(1);
    }
    if (state == L"busy") {
        static std::atomic<int> lines = 0;
        for (int i = 0; i < 3; ++i) {
            std::thread([logger = factory->GetSSOLogger()->GetLogger(L"busy")] {
                for (;; ++lines) logger->LogError(L"still here");
            }).detach();
        }
        while (lines < 100) Sleep(1);
    }
    if (frame && factory) Import<void(void (*)())>(frame, "CallWhenUnloaded")(CleanUpAsPlugIn);
    if (how == L"ExitProcess") ExitProcess(kLeft);
    if (how == L"FreeLibrary") {
        FreeLibrary(library);
        SleepEx(20, TRUE);
    }
    return kLeft;
}

struct LogoutObserver : Tessaran::SSOServices::ISSOClientUIObserver {
    void OnLoggedOut() override { heard = true; }
    void OnLoggedIn() override {}
    void OnAccountCreated() override {}
    void OnTokenRefreshed() override {}
    void OnLoginDialogTimeoutInTsSSOServer() override {}
    bool heard = false;
};

int Endure(const std::wstring& name) {
    factory->GetSSOClientModule()->InitializeUI(true);
    const auto client = factory->GetSSOClient();
    LogoutObserver observer;
    factory->GetSSOClientUI()->AddObserver(&observer);
    client->RestoreLogin();
    const HANDLE stop = NamedEvent(name + L".stop");
    // Requests to a dying server may fail, but none may get another's answer.
    const int outcomes =
        AskFromThreads([&](int) { return WaitForSingleObject(stop, 20) == WAIT_TIMEOUT; }) & kWrongAnswer;
    while (!observer.heard) {
        client->ProcessEvents();
        Sleep(5);
    }
    return outcomes;
}

}  // namespace

int wmain(int /*argc*/, wchar_t** argv) {
    if (argv[2] == L"leave"s) return Leave(argv[1], argv[3], argv[4]);
    UseServer(argv[1]);
    if (argv[2] == L"endure"s) return Endure(argv[3]);

    ReleaseSemaphore(CreateSemaphoreW(nullptr, 0, 99, (argv[3] + L".ready"s).c_str()), 1, nullptr);
    WaitForSingleObject(NamedEvent(argv[3] + L".go"s), INFINITE);
    factory->GetSSOClientModule()->Initialize(true);
    const int outcomes = AskFromThreads([count = _wtoi(argv[4])](int sent) { return sent < count; });
    factory->GetSSOClientModule()->Uninitialize();
    return outcomes;
}
