#include "stdutil/NamedLock.h"

#include <windows.h>

#include <atomic>
#include <optional>
#include <tuple>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>

#include "stdutil/Handles.h"
#include "stdutil/SharedDirectory.h"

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
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How long the creator of a file may take to set it up before we take it for dead and do so ourselves.
constexpr Milliseconds kCreatorGrace{250};

// How often a waiter looks whether the file that it waits on still has the name.
constexpr Milliseconds kIdentityInterval{20};

using FileIdentity = std::tuple<DWORD, DWORD, DWORD>;

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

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
        : name_(name), path_(SharedObjectPath(name)) {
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
        identity_ = IdentityOf(file_.get());
    }

    ipc::interprocess_mutex& Word() { return Layout().word; }

    bool StillHasName() const {
        const UniqueHandle named{NullIfInvalid(
            CreateFileA(path_.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr))};
        return named && IdentityOf(named.get()) == identity_;
    }

    const std::string& Name() const { return name_; }

    /// What `mapped_region` asks of a file.
    ipc::mapping_handle_t get_mapping_handle() const { return {file_.get(), false}; }

private:
    // True when this call created the file.
    bool OpenOrCreate(NamedLock::Access access) {
        ipc::permissions permissions;
        if (access == NamedLock::Access::Unrestricted) permissions.set_unrestricted();
        // Only this call can tell without a race, and a creator that took itself for a latecomer would
        // keep everybody waiting for itself.
        const HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                        static_cast<SECURITY_ATTRIBUTES*>(permissions.get_permissions()),
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        const DWORD outcome = GetLastError();
        file_.reset(NullIfInvalid(file));
        if (!file_) throw ipc::interprocess_exception(ipc::error_info(outcome));
        return outcome != ERROR_ALREADY_EXISTS;
    }

    bool HasFullSize() const {
        LARGE_INTEGER size{};
        return GetFileSizeEx(file_.get(), &size) &&
               size.QuadPart >= static_cast<LONGLONG>(sizeof(LockLayout));
    }

    // Boost's `truncate` also writes zeros, which could free a lock that a faster process has taken.
    void Extend() {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = sizeof(LockLayout);
        if (!SetFileInformationByHandle(file_.get(), FileEndOfFileInfo, &end, sizeof end) && !HasFullSize()) {
            throw ipc::interprocess_exception(ipc::error_info(ipc::system_error_code()));
        }
    }

    LockLayout& Layout() { return *static_cast<LockLayout*>(region_.get_address()); }

    const std::string name_;
    const std::string path_;
    UniqueHandle file_;
    ipc::mapped_region region_;
    std::optional<FileIdentity> identity_;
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
    if (file_ && file_->StillHasName()) RemoveSharedObject(file_->Name());
    Unlock();
}

std::shared_ptr<LockFile> NamedLock::File(UtcTime deadline) {
    auto file = file_.Get();
    if (!file) {
        file = std::make_shared<LockFile>(name_, access_, deadline);
        file_.Exchange(file);
    }
    return file;
}

HeldLock NamedLock::TryLockUntil(UtcTime deadline, const StopSignal* stop) {
    do {
        const auto file = File(deadline);
        const bool taken = file->Word().timed_lock(std::min(deadline, UtcTimeAfter(kIdentityInterval)));
        HeldLock held(taken ? file : nullptr);
        // A file that has lost its name excludes no newcomer, and its holder may be long dead.
        if (!file->StillHasName()) {
            file_.With([&](auto& open) { open = open == file ? nullptr : open; });
        } else if (held) {
            return held;
        }
    } while (UtcNow() < deadline && !(stop && stop->IsSet()));
    return {};
}

bool NamedLock::ForceUnlock() {
    const auto file = file_.Get();
    if (file) file->Word().unlock();
    return file != nullptr;
}

bool NamedLock::Remove() {
    file_.Exchange(nullptr);
    return RemoveSharedObject(name_);
}

}  // namespace Tessaran::StdUtil
