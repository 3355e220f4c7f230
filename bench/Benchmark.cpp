// Measures the built DLL against the stand-in server. Each ratio compares figures of the same run,
// taken in alternating rounds, so that it says little about the machine and much about the library.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <Tessaran/TsSSOClient.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "ProcessUsage.h"
#include "ipc/IpcMessageHeader.h"
#include "ipc/IpcServerInfoSharedMemory.h"
#include "ipc/RequestMessage.h"
#include "server/AppStateManager.h"
#include "stdutil/Handles.h"
#include "stdutil/JsonText.h"
#include "stdutil/Paths.h"
#include "stdutil/Processes.h"
#include "stdutil/SharedDirectory.h"
#include "webservices/DefaultCryptor.h"

using namespace Tessaran;
using namespace Tessaran::StdUtil;
using namespace std::chrono_literals;
namespace asio = boost::asio;

namespace {

constexpr char kName[] = "Benchmark";
constexpr int kParallel = 8;
constexpr auto kRound = 2s;

std::shared_ptr<SSOServices::ISSOClientFactory> factory;
std::atomic<int> failedRequests = 0;
bool allTargetsMet = true;

void LoadLibraryAndServer() {
    const auto entry =
        reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryW(L"TsSSOClient.dll"), "GetSSOClientFactory"));
    factory = reinterpret_cast<decltype(&GetSSOClientFactory)>(entry)();
    const auto manager = factory->GetSSOServerManager();
    // The current directory holds the log configuration.
    manager->SetServerPaths(L".", (GetExeDirectory() + L"/StandInServer.exe").c_str());
    manager->SetProcessName(kName);
    manager->SetServerName(kName);
    factory->GetSSOClientModule()->Initialize(true);
}

void Ask(SSOServices::ISSOClient& client) {
    if (!client.IsLoggedIn()) ++failedRequests;
}

template <class Action>
double MillisecondsOf(Action action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

const char* Verdict(bool met) {
    allTargetsMet = allTargetsMet && met;
    return met ? "met" : "MISSED";
}

// The same request on a socket of our own, with nothing around it.
class BareConnection {
public:
    BareConnection() {
        const auto port =
            static_cast<std::uint16_t>(IpcServerRegistry().GetServerInfo(kName, kName, 0).value().port);
        socket_.connect({asio::ip::address_v4::loopback(), port});
        socket_.set_option(asio::ip::tcp::no_delay(true));
        Prepare("Handshake", JsonObject({{"Pid", 1}}));
        Json::Value reply;
        TextToJson(Exchange(), reply);
        Ipc::SSOClientSessionId().Exchange(reply["Body"]["SessionId"].asString());
        Prepare("IsLoggedIn", {});
    }

    std::string Exchange() {
        Ipc::HeaderBytes header = Ipc::EncodeHeader(Ipc::Request, request_.size(), false);
        asio::write(socket_, asio::buffer(header));
        asio::write(socket_, asio::buffer(request_));
        asio::read(socket_, asio::buffer(header));
        std::string reply(Ipc::DecodeHeader(header, false).messageSize, 0);
        asio::read(socket_, asio::buffer(reply));
        return reply;
    }

private:
    void Prepare(const char* name, const Json::Value& body) {
        request_ = Ipc::BuildRequestMessage(name, body, WebServices::GetDefaultCryptor().get(), nullptr);
    }

    asio::io_context context_;
    asio::ip::tcp::socket socket_{context_};
    std::string request_;
};

void MeasureLatency() {
    const auto client = factory->GetSSOClient();
    BareConnection bare;
    std::vector<double> exchanges, reads, requests;
    for (int i = 0; i < 2000; ++i) {
        exchanges.push_back(MillisecondsOf([&] { bare.Exchange(); }));
        reads.push_back(MillisecondsOf([] { AppStateSharedMemory().GetAll(); }));
        requests.push_back(MillisecondsOf([&] { Ask(*client); }));
    }
    const double ratio = Median(requests) / (Median(exchanges) + Median(reads));
    std::printf("IsLoggedIn    %.2f ms against a floor of %.2f + %.2f ms: %.2f times (at most 1.5: %s)\n",
                Median(requests), Median(exchanges), Median(reads), ratio, Verdict(ratio <= 1.5));
}

// Gives the number of requests that one round had room for.
int AskForOneRound(int threadCount) {
    std::atomic<int> count = 0;
    std::vector<std::jthread> threads;
    for (const Stopwatch watch; threadCount > 0; --threadCount) {
        threads.emplace_back([&count, watch, client = factory->GetSSOClient()] {
            for (; watch.Elapsed() < kRound; ++count) Ask(*client);
        });
    }
    threads.clear();
    return count;
}

struct StartingGate {
    const UniqueHandle ready{CreateSemaphoreW(nullptr, 0, kParallel, L"Benchmark.ready")};
    const UniqueHandle go{CreateSemaphoreW(nullptr, 0, kParallel, L"Benchmark.go")};
};

// A further host; its exit code is its number of requests.
int RunAsHost(int threadCount) {
    const StartingGate gate;
    ReleaseSemaphore(gate.ready.get(), 1, nullptr);
    WaitForSingleObject(gate.go.get(), INFINITE);
    const int count = AskForOneRound(threadCount);
    return failedRequests > 0 ? 0 : count;
}

int AskFromHostsForOneRound(
    int threadsEach, const std::function<void()>& meanwhile = [] {}) {
    const StartingGate gate;
    std::vector<UniqueHandle> hosts;
    for (int i = 0; i < kParallel; ++i) {
        std::uint32_t pid = 0;
        StartProcess(GetExePath(), {L"--host", std::to_wstring(threadsEach)}, L"", pid);
        hosts.emplace_back(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid));
        WaitForSingleObject(gate.ready.get(), 60'000);
    }
    ReleaseSemaphore(gate.go.get(), kParallel, nullptr);
    meanwhile();
    int total = 0;
    for (const UniqueHandle& host : hosts) {
        DWORD count = 0;
        if (WaitForSingleObject(host.get(), 60'000) == WAIT_OBJECT_0) GetExitCodeProcess(host.get(), &count);
        if (count == 0) ++failedRequests;
        total += static_cast<int>(count);
    }
    return total;
}

void MeasureThroughput() {
    std::vector<double> alone, threads, hosts;
    for (int round = 0; round < 3; ++round) {
        alone.push_back(AskForOneRound(1));
        threads.push_back(AskForOneRound(kParallel));
        hosts.push_back(AskFromHostsForOneRound(1));
    }
    for (const auto& [label, count] : {std::pair{"8 threads", Median(threads)}, {"8 hosts", Median(hosts)}}) {
        const double ratio = count / Median(alone);
        std::printf("%-13s %.0f requests/s against %.0f from one thread: %.2f times (at least 1.0: %s)\n",
                    label, count / kRound.count(), Median(alone) / kRound.count(), ratio,
                    Verdict(ratio >= 1));
    }
}

// Looks at the lock's word, as a server would find it, all through a round.
double PercentOfTimeLocked() {
    namespace ipc = boost::interprocess;
    const ipc::file_mapping file(SharedObjectPath("TsSSOAppState-v2.lock").c_str(), ipc::read_only);
    const ipc::mapped_region region(file, ipc::read_only);
    const auto& word = static_cast<const std::atomic<std::uint32_t>*>(region.get_address())[2];
    double looks = 0, held = 0;
    for (const Stopwatch watch; watch.Elapsed() < kRound; ++looks) held += word;
    return 100 * held / looks;
}

void MeasureRegistryLock() {
    std::vector<double> shares;
    for (int round = 0; round < 3; ++round) {
        AskFromHostsForOneRound(kParallel, [&] { shares.push_back(PercentOfTimeLocked()); });
    }
    std::printf("Registry lock held for %.1f%% of the time under 8 hosts of 8 threads (at most 10%%: %s)\n",
                Median(shares), Verdict(Median(shares) <= 10));
}

double MicrosecondsPerMessage() {
    const auto pump = [](int count) {
        for (MSG message; count > 0; --count) {
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
            GetMessageW(&message, nullptr, 0, 0);
        }
    };
    pump(100);
    return MillisecondsOf([&] { pump(1000); });
}

void MeasureHook() {
    const auto module = factory->GetSSOClientModule();
    const auto doNothing = [](int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); };
    std::vector<double> ours, empty;
    for (int round = 0; round < 41; ++round) {
        ours.push_back(MicrosecondsPerMessage());
        module->Uninitialize();
        {
            const Unique<HHOOK, UnhookWindowsHookEx> hook{
                SetWindowsHookExW(WH_GETMESSAGE, doNothing, nullptr, GetCurrentThreadId())};
            empty.push_back(MicrosecondsPerMessage());
        }
        module->Initialize(true);
    }
    const double ratio = Median(ours) / Median(empty);
    std::printf(
        "Message loop  %.1f us a message against %.1f with an empty hook: %.2f times (at most 1.1: %s)\n",
        Median(ours), Median(empty), ratio, Verdict(ratio <= 1.1));
}

// Taken in the same state each time: initialised, with one request connection and the poller.
ProcessUsage UsageAfter(int requests, int restarts) {
    for (int i = 0; i < restarts; ++i) {
        factory->GetSSOClientModule()->Uninitialize();
        factory->GetSSOClientModule()->Initialize(true);
    }
    for (const auto client = factory->GetSSOClient(); requests > 0; --requests) Ask(*client);
    return ProcessUsage::Now();
}

void MeasureGrowth() {
    const ProcessUsage before = UsageAfter(1000, 20);
    const ProcessUsage after = UsageAfter(20'000, 200);
    const bool met = after.privateKiB - before.privateKiB <= 1024 && after.threads <= before.threads &&
                     after.handles <= before.handles;
    std::printf(
        "Growth        memory %d -> %d KiB, threads %d -> %d, handles %d -> %d (within 1 MiB, and no more: "
        "%s)\n",
        static_cast<int>(before.privateKiB), static_cast<int>(after.privateKiB), before.threads,
        after.threads, before.handles, after.handles, Verdict(met));
}

}  // namespace

int main(int argc, char** argv) {
    LoadLibraryAndServer();
    if (argc > 2) return RunAsHost(std::stoi(argv[2]));

    factory->GetSSOClient()->CompleteLogin();
    for (const auto measure :
         {MeasureLatency, MeasureThroughput, MeasureRegistryLock, MeasureHook, MeasureGrowth}) {
        measure();
        std::fflush(stdout);
    }
    factory->GetSSOClientModule()->Uninitialize();
    factory->GetSSOServerManager()->QuitServer(5000);
    if (failedRequests > 0) std::printf("%d requests failed\n", failedRequests.load());
    return allTargetsMet && failedRequests == 0 ? 0 : 1;
}
