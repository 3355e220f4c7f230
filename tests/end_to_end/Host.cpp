#include "end_to_end/Host.h"

#include <wincrypt.h>

#include <algorithm>

#include "support/Import.h"

namespace Testing {
namespace {

std::mutex heardMutex;
std::string heard;  // Guarded by heardMutex.

}  // namespace

int Authenticate(const char* challenge, int length, unsigned char* signature, int capacity, wchar_t*) {
    const std::string der = ReadFile(BinFolder() / "vectors/private.der");
    BYTE blob[2048];
    DWORD size = sizeof blob;
    CryptDecodeObjectEx(X509_ASN_ENCODING, PKCS_RSA_PRIVATE_KEY, reinterpret_cast<const BYTE*>(der.data()),
                        static_cast<DWORD>(der.size()), 0, nullptr, blob, &size);
    HCRYPTPROV provider = 0;
    HCRYPTKEY key = 0;
    HCRYPTHASH hash = 0;
    CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT);
    CryptImportKey(provider, blob, size, 0, 0, &key);
    CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash);
    CryptHashData(hash, reinterpret_cast<const BYTE*>(challenge), length, 0);
    size = capacity;
    if (!CryptSignHashW(hash, AT_KEYEXCHANGE, nullptr, 0, signature, &size)) return 0;
    std::reverse(signature, signature + size);
    return static_cast<int>(size);
}

bool PumpUntil(const std::function<bool()>& condition) {
    return Eventually([&] {
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);
        return condition();
    });
}

std::string Listener::TakeHeard() {
    const std::lock_guard lock(heardMutex);
    return std::exchange(heard, "");
}

void Listener::Hear(const std::string& event) {
    {
        const std::lock_guard lock(heardMutex);
        heard += name + "." + event + " ";
    }
    reaction();
}

NewHost::NewHost() {
    WriteFile(ScratchFolder() / "WebServices.logconfig",
              "log4cplus.rootLogger=${RootLogLevel}, file\n"
              "log4cplus.appender.file=log4cplus::FileAppender\n"
              "log4cplus.appender.file.File=log.txt\n"
              "log4cplus.appender.file.Append=true\n"
              "log4cplus.appender.file.layout=log4cplus::PatternLayout\n"
              "log4cplus.appender.file.layout.ConversionPattern=%p %m%n\n");
    SetEnvironmentVariableW(L"TSWS_LOGFILEDIR", ScratchFolder().c_str());
    manager->SetServerPaths(ScratchFolder().c_str(), StandIn::Executable().c_str());
    manager->SetProcessName("proc");
    manager->SetServerName("srv");
    manager->SetCommandLineArguments({"--control", StandIn::ControlFolder().string()});
    Runtime();  // Loads the application frame.
}

StandIn NewHost::CurrentServer() const {
    std::int64_t pid = 0;
    if (!manager->FindServerProcess(&pid)) throw std::runtime_error("no server is running");
    return StandIn(pid);
}

StandIn NewHost::ReplaceServer() const {
    CurrentServer().Crash();
    manager->StartServer(40'000, nullptr);
    return CurrentServer();
}

IWebServicesRuntime* NewHost::Runtime() {
    return Import<IWebServicesRuntime*()>(LoadLibraryW(L"TsApplicationFrame.dll"), "GetWebServicesRuntime")();
}

void Host::SetUp() {
    ASSERT_TRUE(server.Await("(poll)"));
}

void Host::Arrive(const std::string& payload) const {
    server.Publish(payload);
    ASSERT_TRUE(Eventually([&] { return client->HasPendingEvents(); }));
}

std::string Host::Deliver(const std::string& payload) const {
    Arrive(payload);
    PumpUntil([] { return true; });
    return Listener::TakeHeard();
}

}  // namespace Testing
