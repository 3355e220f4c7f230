// The lock that hosts and servers share by name: a 12-byte file in the interprocess folder, with
// the initialisation state at offset 0 and the lock word at offset 8. Boost's `named_mutex` puts
// the word elsewhere with some compilers, and would then not exclude the servers.
//
// The lock is not recursive, has no owner, and does not notice that its holder has died.
#pragma once

#include <memory>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

#include "stdutil/Guarded.h"
#include "stdutil/Waiting.h"

namespace Tessaran::StdUtil {

using UtcTime = boost::posix_time::ptime;

UtcTime UtcTimeAfter(Milliseconds duration);

class LockFile;

/// One attempt to take a lock. It releases the very file that it took, even if the name has since gone to
/// another.
class HeldLock {
public:
    HeldLock() = default;
    explicit HeldLock(std::shared_ptr<LockFile> file);
    HeldLock(HeldLock&& other) noexcept = default;
    HeldLock& operator=(HeldLock&& other) noexcept;
    ~HeldLock() { Unlock(); }

    explicit operator bool() const { return file_ != nullptr; }

    void Unlock();

    /// Removes the lock's file, unless the name stands for another by now, and then releases it.
    void RemoveAndUnlock();

    /// Whether the attempt got as far as waiting, and that in vain.
    bool TimedOut() const { return awaited_ != nullptr; }

    /// After a wait in vain, removes the file on which it began, so that the next attempt of any process
    /// starts with a free lock. True when that file is gone; a successor is in use, and stays.
    bool RemoveAbandoned() const;

    /// Leaves the lock held, to be released by `NamedLock::ForceUnlock`.
    void Detach();

    /// To be called when the process ends, after its other threads were stopped. A lock that one of them
    /// held would stall every other host, and the server, until it counts as abandoned.
    static void UnlockAllForProcessExit();

private:
    friend class NamedLock;

    std::shared_ptr<LockFile> file_;
    std::shared_ptr<LockFile> awaited_;
};

/// Thread-safe. The file is opened on first use, and stays open for as long as it has the name.
class NamedLock {
public:
    enum class Access { Default, Unrestricted };

    /// Who removes the file. Where holders do, each must look whether the name is still its file's once
    /// it has the lock. Otherwise a look beforehand is enough, and keeps nobody waiting.
    enum class Removal { WhenAbandoned, ByEachHolder };

    NamedLock(std::string name, Access access, Removal removal = Removal::WhenAbandoned)
        : name_(std::move(name)), access_(access), removal_(removal) {}

    /// Opens or creates the file unless it is open. Throws `interprocess_exception`.
    void Open(UtcTime deadline) { File(deadline); }

    /// Takes the lock of the file that is under the name now; a deadline already passed leaves one
    /// attempt. Throws `interprocess_exception` when the file cannot be opened.
    HeldLock TryLockUntil(UtcTime deadline, const StopSignal* stop = nullptr);

    /// Frees the lock whoever holds it. False when the file was never opened.
    bool ForceUnlock();

private:
    std::shared_ptr<LockFile> File(UtcTime deadline);

    const std::string name_;
    const Access access_;
    const Removal removal_;
    Guarded<std::shared_ptr<LockFile>> file_;
};

}  // namespace Tessaran::StdUtil
