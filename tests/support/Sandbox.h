// What keeps test processes apart, and the few tools that all tests use.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

/// Gives this process a scratch folder and an interprocess folder of its own, and makes sure that
/// every process it starts ends with it.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();

private:
    HANDLE job_;
};

const fs::path& ScratchFolder();

/// The folder of the built programs.
fs::path BinFolder();

/// The interprocess folder, worked out without the library's help.
fs::path InterprocessFolder();

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& bytes);

/// Waits for `condition`; the limit only keeps a failing test from hanging.
bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit = 40s);

/// Lets threads go on once all of them have come. This toolchain's `std::latch` and `std::barrier`
/// can lose a wake-up, and then leave a thread waiting for ever.
class Meeting {
public:
    explicit Meeting(int count) : missing_(count) {}

    void ArriveAndWait();

private:
    std::mutex mutex_;
    std::condition_variable complete_;
    int missing_;  // Guarded by mutex_.
};

/// A process started by a test.
class Process {
public:
    /// `output`, when given, receives its standard output and error.
    Process(const fs::path& executable, const std::wstring& arguments, const fs::path& output = {});
    /// One that somebody else started.
    explicit Process(DWORD pid);

    DWORD Pid() const { return pid_; }
    bool HasEnded() const;
    /// The exit code, or `STILL_ACTIVE` when the process outlasts `limit`.
    DWORD Wait(std::chrono::seconds limit = 60s) const;
    void Kill() const;

private:
    DWORD pid_ = 0;
    std::shared_ptr<void> handle_;
};

}  // namespace Testing
