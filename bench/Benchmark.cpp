// Measures the built DLL against the stand-in server. Each ratio is taken in rounds that measure its two
// sides one after the other, and is judged on the median of the rounds' own ratios: a change of load
// during a run hits both sides of a round alike, and a round that met a burst is outvoted.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/interprocess/file_mapping.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include <Tessaran/TsSSOClient.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>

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

/// How far apart the rounds were, for printing beside their median.
std::string Spread(const std::vector<double>& rounds, const char* format = "%.2f") {
    const auto [low, high] = std::ranges::minmax(rounds);
    const std::string text = std::string("rounds ") + format + " to " + format;
    char spread[64];
    std::snprintf(spread, sizeof spread, text.c_str(), low, high);
    return spread;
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
    std::vector<double> exchanges, reads, requests, ratios;
    for (int round = 0; round < 11; ++round) {
        std::vector<double> exchange, read, request;
        for (int i = 0; i < 200; ++i) {
            exchange.push_back(MillisecondsOf([&] { bare.Exchange(); }));
            read.push_back(MillisecondsOf([] { AppStateSharedMemory().GetAll(); }));
            request.push_back(MillisecondsOf([&] { Ask(*client); }));
        }
        exchanges.push_back(Median(exchange));
        reads.push_back(Median(read));
        requests.push_back(Median(request));
        ratios.push_back(requests.back() / (exchanges.back() + reads.back()));
    }
    const double ratio = Median(ratios);
    std::printf("IsLoggedIn    %.2f ms against a floor of %.2f + %.2f ms: %.2f times, %s (at most 1.5: %s)\n",
                Median(requests), Median(exchanges), Median(reads), ratio, Spread(ratios).c_str(),
                Verdict(ratio <= 1.5));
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
    std::vector<double> alone, threads, hosts, threadRatios, hostRatios;
    for (int round = 0; round < 5; ++round) {
        // Every other round the other way round, so that neither side always follows the other.
        if (round % 2 == 0) alone.push_back(AskForOneRound(1));
        threads.push_back(AskForOneRound(kParallel));
        hosts.push_back(AskFromHostsForOneRound(1));
        if (round % 2 == 1) alone.push_back(AskForOneRound(1));
        threadRatios.push_back(threads.back() / alone.back());
        hostRatios.push_back(hosts.back() / alone.back());
    }
    for (const auto& [label, counts, ratios] :
         {std::tuple{"8 threads", &threads, &threadRatios}, {"8 hosts", &hosts, &hostRatios}}) {
        const double ratio = Median(*ratios);
        std::printf("%-13s %.0f requests/s against %.0f from one thread: %.2f times, %s (at least 1.0: %s)\n",
                    label, Median(*counts) / kRound.count(), Median(alone) / kRound.count(), ratio,
                    Spread(*ratios).c_str(), Verdict(ratio >= 1));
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
    for (int round = 0; round < 5; ++round) {
        AskFromHostsForOneRound(kParallel, [&] { shares.push_back(PercentOfTimeLocked()); });
    }
    std::printf(
        "Registry lock held for %.1f%% of the time under 8 hosts of 8 threads, %s%% (at most 10%%: %s)\n",
        Median(shares), Spread(shares, "%.1f").c_str(), Verdict(Median(shares) <= 10));
}

// The median of short batches, so that a batch in which the thread lost its core does not count.
double MicrosecondsPerMessage() {
    const auto pump = [](int count) {
        for (MSG message; count > 0; --count) {
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
            GetMessageW(&message, nullptr, 0, 0);
        }
    };
    pump(100);
    std::vector<double> batches;
    for (int batch = 0; batch < 20; ++batch) batches.push_back(MillisecondsOf([&] { pump(50); }) * 20);
    return Median(batches);
}

double MicrosecondsPerMessageWithEmptyHook() {
    const auto doNothing = [](int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); };
    const auto module = factory->GetSSOClientModule();
    module->Uninitialize();
    double microseconds = 0;
    {
        const Unique<HHOOK, UnhookWindowsHookEx> hook{
            SetWindowsHookExW(WH_GETMESSAGE, doNothing, nullptr, GetCurrentThreadId())};
        microseconds = MicrosecondsPerMessage();
    }
    module->Initialize(true);
    // The library's side is measured once its session is up again, as a host's loop would mostly meet it.
    Ask(*factory->GetSSOClient());
    return microseconds;
}

void MeasureHook() {
    std::vector<double> ours, empty, ratios;
    for (int round = 0; round < 21; ++round) {
        if (round % 2 == 0) ours.push_back(MicrosecondsPerMessage());
        empty.push_back(MicrosecondsPerMessageWithEmptyHook());
        if (round % 2 == 1) ours.push_back(MicrosecondsPerMessage());
        ratios.push_back(ours.back() / empty.back());
    }
    const double ratio = Median(ratios);
    std::printf(
        "Message loop  %.1f us a message against %.1f with an empty hook: %.2f times, %s (at most 1.1: %s)\n",
        Median(ours), Median(empty), ratio, Spread(ratios).c_str(), Verdict(ratio <= 1.1));
}

// A reading once two in a row, 50 ms apart, agree, so that a thread that is still ending, a handle that is
// still being closed or the blocks of a poll under way are not counted; after 5 s the last one stands.
ProcessUsage SettledUsage() {
    ProcessUsage usage = ProcessUsage::Now();
    for (const Stopwatch watch; watch.Elapsed() < 5s;) {
        std::this_thread::sleep_for(50ms);
        const ProcessUsage again = ProcessUsage::Now();
        if (again.threads == usage.threads && again.handles == usage.handles &&
            again.heapBlocks == usage.heapBlocks) {
            break;
        }
        usage = again;
    }
    return usage;
}

// Each count is taken in two states that every step ends in alike. The heap is counted initialised, right
// after requests from one thread, so with one request connection and the poller, where what a client
// gathers while it lives is seen too. Threads and handles are counted once it is shut down: a lock of a
// client makes its event the first time that it is waited for, so a live client's handles depend on chance.
struct Count {
    ProcessUsage live, down;
};

// Starts from a library that is shut down, and leaves it so.
Count CountAfter(int requests, int restarts) {
    const auto module = factory->GetSSOClientModule();
    for (int i = 1; i < restarts; ++i) {
        module->Initialize(true);
        module->Uninitialize();
    }
    module->Initialize(true);
    for (const auto client = factory->GetSSOClient(); requests > 0; --requests) Ask(*client);
    Count count{SettledUsage(), {}};
    module->Uninitialize();
    count.down = SettledUsage();
    return count;
}

// How far a count may rise over the whole run, and at the median step, and be no leak. A leak at every
// request or restart rises at every step, and one at every hundredth restart over the run; what a step
// makes once, to keep for good, rises at that step alone, and the warm-up makes it before the first count.
// Threads and handles may not rise at all. In the unchanged code the heap rose by no block and no byte in
// 10 runs of the whole benchmark: 6 with nothing else running, 2 beside another benchmark and 2 beside the
// tests on the same 8 cores. The allowances leave room for a reading taken while a poll was under way, which
// differs by a block or two. The least leak that we know of lies far above them: std::recursive_mutex in the
// containers kept 6 blocks of 24 bytes at every restart.
struct Allowance {
    const char* name;
    ProcessUsage Count::*state;
    std::int64_t ProcessUsage::*value;
    std::int64_t overall, aStep;
};

constexpr Allowance kAllowances[] = {
    {"heap blocks", &Count::live, &ProcessUsage::heapBlocks, 16, 4},
    {"heap bytes", &Count::live, &ProcessUsage::heapBytes, 4096, 1024},
    {"private KiB", &Count::live, &ProcessUsage::privateKiB, 1024, 1024 / 5},
    {"threads", &Count::down, &ProcessUsage::threads, 0, 0},
    {"handles", &Count::down, &ProcessUsage::handles, 0, 0},
};

void MeasureGrowth() {
    constexpr int kSteps = 5;
    std::vector<Count> counts;
    // Counting must not grow the heap that it counts.
    counts.reserve(kSteps + 1);
    factory->GetSSOClientModule()->Uninitialize();
    // Lets what the first requests and restarts make once be there for the first count too.
    CountAfter(1000, 20);
    counts.push_back(CountAfter(1000, 20));
    for (int step = 0; step < kSteps; ++step) counts.push_back(CountAfter(20'000 / kSteps, 200 / kSteps));
    factory->GetSSOClientModule()->Initialize(true);

    std::string line = "Growth       ";
    for (const Allowance& allowance : kAllowances) {
        const auto valueOf = [&](const Count& count) { return count.*allowance.state.*allowance.value; };
        std::vector<double> steps;
        for (std::size_t i = 1; i < counts.size(); ++i) {
            steps.push_back(valueOf(counts[i]) - valueOf(counts[i - 1]));
        }
        const std::int64_t first = valueOf(counts.front()), last = valueOf(counts.back());
        const double step = Median(steps);
        const std::string allowed = allowance.overall == 0
                                        ? "none"
                                        : "at most +" + std::to_string(allowance.overall) + ", +" +
                                              std::to_string(allowance.aStep) + " a step";
        char judged[160];
        std::snprintf(judged, sizeof judged, " %s %lld -> %lld, %+.0f a step (%s: %s),", allowance.name,
                      static_cast<long long>(first), static_cast<long long>(last), step, allowed.c_str(),
                      Verdict(last - first <= allowance.overall && step <= allowance.aStep));
        line += judged;
    }
    line.pop_back();
    std::printf("%s\n", line.c_str());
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
