#include "stdutil/NamedLock.h"

#include <windows.h>

#include <atomic>
#include <optional>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>

#include "stdutil/FileEntries.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/SharedDirectory.h"
#include "stdutil/SharedObjectFile.h"
#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

namespace ipc = boost::interprocess;

struct LockLayout {
    std::atomic<std::uint32_t> state;
    std::uint32_t padding;
    ipc::interprocess_mutex word;
};
static_assert(sizeof(LockLayout) == 12 && offsetof(LockLayout, word) == 8);

constexpr std::uint32_t kInitialized = 2;

// How long the creator of a file may take to set it up before we take it for dead and do so ourselves.
constexpr Milliseconds kCreatorGrace{250};

// How often a waiter looks whether the file that it waits on still has the name.
constexpr Milliseconds kIdentityInterval{20};

// How long a remover waits for another one to finish.
constexpr Milliseconds kRemovalTurn{1000};

// The locks that this process holds, in a form that can be read whatever a stopped thread was doing.
// A process holds only a few at a time; one that finds no room merely goes unlisted.
std::atomic<LockFile*> heldFiles[16];

void ReplaceHeldFile(LockFile* from, LockFile* to) {
    for (auto& slot : heldFiles) {
        if (LockFile* expected = from; slot.compare_exchange_strong(expected, to)) return;
    }
}

UtcTime UtcNow() {
    return boost::posix_time::microsec_clock::universal_time();
}

}  // namespace

/// One open, mapped and initialised lock file.
class LockFile {
public:
    LockFile(const std::string& name, NamedLock::Access access, UtcTime deadline)
        : name_(name), wideName_(Utf8ToWide(name)) {
        const bool created = OpenOrCreate(access);
        const UtcTime graceEnd = created ? UtcNow() : std::min(deadline, UtcTimeAfter(kCreatorGrace));
        const auto awaitCreator = [&](const auto& done) {
            while (!done() && UtcNow() < graceEnd) Pause(Milliseconds(1));
            return done();
        };
        if (!awaitCreator([&] { return HasFullSize(); })) Extend();
        region_ = ipc::mapped_region(*this, ipc::read_write, 0, sizeof(LockLayout));
        // A new file is all zeros, which is a free lock: only the state is missing.
        if (!awaitCreator([&] { return Layout().state == kInitialized; })) Layout().state = kInitialized;
        identity_ = FileIndexOf(file_.get());
    }

    // Whoever lets go of a removed file last deletes it: nobody can while it is mapped.
    ~LockFile() {
        region_ = ipc::mapped_region();
        if (!StillHasName()) DeleteRemovedObjects(folder_);
    }

    ipc::interprocess_mutex& Word() { return Layout().word; }

    // A link to the file is not its name: the file could be anywhere by now.
    bool StillHasName() const {
        UniqueHandle named;
        return OpenEntry(folder_.Handle(), wideName_, {}, named) == 0 && IsPlainFile(named.get()) &&
               IsEntryOf(named.get(), folder_.RealPath(), wideName_) && FileIndexOf(named.get()) == identity_;
    }

    /// Takes the name from this file, never from a successor. True also when it has lost it already.
    bool Remove() {
        // Removers take turns on a byte past the end, or the name could move on between look and removal.
        OVERLAPPED byte{};
        byte.Offset = sizeof(LockLayout);
        const auto takeTurn = [&] {
            return LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                              &byte);
        };
        if (!PollUntil(takeTurn, kRemovalTurn, Milliseconds(1))) return false;
        const ScopeExit endTurn([&] { UnlockFileEx(file_.get(), 0, 1, 0, &byte); });
        return !StillHasName() || RemoveSharedObject(folder_, file_.get(), name_);
    }

    /// What `mapped_region` asks of a file.
    ipc::mapping_handle_t get_mapping_handle() const { return {file_.get(), false}; }

private:
    // True when this call created the file.
    bool OpenOrCreate(NamedLock::Access access) {
        ipc::permissions permissions;
        if (access == NamedLock::Access::Unrestricted) permissions.set_unrestricted();
        // Only this call can tell without a race, and a creator that took itself for a latecomer would
        // keep everybody waiting for itself.
        SharedObjectFile opened = OpenSharedObject(folder_, name_, GENERIC_READ | GENERIC_WRITE,
                                                   Creation::OpenOrCreate, permissions);
        file_ = std::move(opened.handle);
        return opened.created;
    }

    bool HasFullSize() const {
        LARGE_INTEGER size{};
        return GetFileSizeEx(file_.get(), &size) &&
               size.QuadPart >= static_cast<LONGLONG>(sizeof(LockLayout));
    }

    // Boost's `truncate` also writes zeros, which could free a lock that a faster process has taken.
    void Extend() {
        if (!SetFileSize(file_.get(), sizeof(LockLayout)) && !HasFullSize()) {
            throw ipc::interprocess_exception(ipc::error_info(ipc::system_error_code()));
        }
    }

    LockLayout& Layout() { return *static_cast<LockLayout*>(region_.get_address()); }

    // Held open, so that the folder's levels stay where they are for as long as the file is in use.
    const SharedFolder folder_;
    const std::string name_;
    const std::wstring wideName_;
    UniqueHandle file_;
    ipc::mapped_region region_;
    std::optional<LONGLONG> identity_;
};

UtcTime UtcTimeAfter(Milliseconds duration) {
    return UtcNow() + boost::posix_time::milliseconds(duration.count());
}

HeldLock::HeldLock(std::shared_ptr<LockFile> file) : file_(std::move(file)) {
    if (file_) ReplaceHeldFile(nullptr, file_.get());
}

HeldLock& HeldLock::operator=(HeldLock&& other) noexcept {
    Unlock();
    file_ = std::move(other.file_);
    awaited_ = std::move(other.awaited_);
    return *this;
}

void HeldLock::Unlock() {
    const auto file = file_;
    Detach();
    if (file) file->Word().unlock();
}

void HeldLock::Detach() {
    if (file_) ReplaceHeldFile(file_.get(), nullptr);
    file_.reset();
}

void HeldLock::UnlockAllForProcessExit() {
    for (auto& slot : heldFiles) {
        if (LockFile* file = slot.exchange(nullptr)) file->Word().unlock();
    }
}

void HeldLock::RemoveAndUnlock() {
    if (file_) file_->Remove();
    Unlock();
}

bool HeldLock::RemoveAbandoned() const {
    return awaited_ && awaited_->Remove();
}

std::shared_ptr<LockFile> NamedLock::File(UtcTime deadline) {
    auto file = file_.Get();
    // A file that has lost its name excludes no newcomer, and its holder may be long dead.
    if (!file || !file->StillHasName()) {
        file = std::make_shared<LockFile>(name_, access_, deadline);
        file_.Exchange(file);
    }
    return file;
}

HeldLock NamedLock::TryLockUntil(UtcTime deadline, const StopSignal* stop) {
    HeldLock inVain;
    do {
        const auto file = File(deadline);
        if (!inVain.awaited_) inVain.awaited_ = file;
        if (file->Word().timed_lock(std::min(deadline, UtcTimeAfter(kIdentityInterval)))) {
            HeldLock held(file);
            if (removal_ == Removal::WhenAbandoned || file->StillHasName()) return held;
        }
    } while (UtcNow() < deadline && !(stop && stop->IsSet()));
    return inVain;
}

bool NamedLock::ForceUnlock() {
    const auto file = file_.Get();
    if (file) file->Word().unlock();
    return file != nullptr;
}

}  // namespace Tessaran::StdUtil
