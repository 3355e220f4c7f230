#include "server/QuitHandler.h"

#include <atomic>

#include <boost/algorithm/string/replace.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/mapped_region.hpp>

#include "stdutil/Format.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/SharedObjectFile.h"

namespace Tessaran::SSO {
namespace {

using namespace StdUtil;
namespace ipc = boost::interprocess;

using Word = std::atomic<std::uint32_t>;

// To the server, the first two members are Boost's `interprocess_mutex` and `interprocess_condition`.
// We work on their words, because Boost's own notification would wait for a dead server for ever.
struct QuitSignalRecord {
    Word mutex;
    struct {
        Word enterLock;
        Word command;
        Word waiterCount;
    } condition;
    std::atomic<std::uint8_t> quit;
    std::atomic<std::uint8_t> acknowledged;
};
constexpr size_t kRecordSize = 18;
static_assert(offsetof(QuitSignalRecord, condition) == 4 && offsetof(QuitSignalRecord, quit) == 16 &&
              offsetof(QuitSignalRecord, acknowledged) == kRecordSize - 1);

// Turns `word` from 0 to 1, which takes a lock and is also the command that wakes one waiter.
bool Claim(Word& word, Milliseconds timeout) {
    const auto claimed = [&] {
        std::uint32_t free = 0;
        return word.compare_exchange_strong(free, 1);
    };
    return PollUntil(claimed, timeout, Milliseconds(1));
}

}  // namespace

std::string QuitSignalName(std::uint64_t pid) {
    return boost::replace_all_copy(std::string("TsSSOQuit-v2-%Pid%"), "%Pid%", std::to_string(pid));
}

bool QuitHandler::Attempt(const std::string& name, bool first, const Stopwatch& watch) const {
    const SharedObjectFile object =
        OpenSharedObject(name, GENERIC_READ | GENERIC_WRITE, Creation::OpenExisting);
    if (LARGE_INTEGER size{};
        !GetFileSizeEx(object.handle.get(), &size) || size.QuadPart < LONGLONG{kRecordSize}) {
        throw ipc::interprocess_exception(ipc::error_info(ipc::size_error),
                                          "The object is too small for the record");
    }
    const ipc::mapped_region region(object, ipc::read_write, 0, kRecordSize);
    auto& record = *static_cast<QuitSignalRecord*>(region.get_address());
    const auto claim = [&](Word& word) { return Claim(word, window_ - watch.Elapsed()); };

    if (!claim(record.mutex)) return false;
    const ScopeExit unlock([&] { record.mutex = 0; });
    record.quit = 1;
    // The first attempt always wakes the server, whatever an earlier sender has achieved.
    if (!first && record.acknowledged) {
        LogTo(logger_, Log::Info, "Quit signal %1% acknowledged by the receiver process", name);
        return true;
    }

    LogTo(logger_, Log::Info, "Sending quit signal %1%", name);
    if (auto& condition = record.condition; claim(condition.enterLock)) {
        // The waiter that takes the command releases the enter lock.
        if (condition.waiterCount == 0 || !claim(condition.command)) condition.enterLock = 0;
    }
    return false;
}

bool QuitHandler::SendQuitSignal(const std::string& name) const {
    const Stopwatch watch;
    for (bool first = true; watch.Elapsed() < window_; first = false) {
        try {
            if (Attempt(name, first, watch)) return true;
        } catch (const ipc::interprocess_exception& error) {
            if (error.get_error_code() != ipc::not_found_error) {
                LogTo(logger_, Log::Error, "Exception in QuitHandler::SendQuitSignal: %1%: %2%",
                      error.get_error_code(), error.what());
                return false;
            }
            if (!first) return true;
            LogTo(logger_, Log::Info, "Quit signal object %1% is not found. Maybe not yet created. Retrying.",
                  name);
        }
        Pause(Milliseconds(100));
    }
    LogTo(logger_, Log::Error, "Timed out while signaling quit %1%", name);
    return false;
}

bool QuitHandler::SendQuitSignal(const std::string& name, std::uint64_t pid, std::int64_t timeoutMs) const {
    if (!SendQuitSignal(name)) return false;
    if (pid == 0 || timeoutMs < 1 || WaitForProcessToExit(pid, timeoutMs)) return true;
    PrintErrorLine("Timed out in QuitHandler::SendQuitSignal while waiting for the process to quit");
    return false;
}

}  // namespace Tessaran::SSO
