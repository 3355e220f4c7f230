// The stand-in for "TsApplicationFrame.dll": it keeps the runtime object for a test to fetch.
#include <Tessaran/IWebServicesRuntime.h>

#include <cstdlib>

using Tessaran::WebServicesUI::IWebServicesRuntime;

static IWebServicesRuntime* received = nullptr;

extern "C" __declspec(dllexport) void SetWebServicesRuntime(IWebServicesRuntime* runtime) {
    received = runtime;
}

extern "C" __declspec(dllexport) IWebServicesRuntime* GetWebServicesRuntime() {
    return received;
}

// Plays a plug-in that cleans up in a static destructor.
extern "C" __declspec(dllexport) void CallWhenUnloaded(void (*action)()) {
    std::atexit(action);
}
