#include "support/Sandbox.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Testing {
namespace {

void EndChildren(HANDLE job) {
    struct {
        JOBOBJECT_BASIC_PROCESS_ID_LIST list;
        ULONG_PTR more[255];
    } members{};
    QueryInformationJobObject(job, JobObjectBasicProcessIdList, &members, sizeof members, nullptr);
    const ULONG_PTR* pids = members.list.ProcessIdList;
    for (DWORD i = 0; i < members.list.NumberOfProcessIdsInList; ++i) {
        if (pids[i] != GetCurrentProcessId()) Process(static_cast<DWORD>(pids[i])).Kill();
    }
}

}  // namespace

Sandbox::Sandbox() : job_(CreateJobObjectW(nullptr, nullptr)) {
    // Our Wine prefix takes the program-data folder, which holds the interprocess folder, from here.
    _wputenv((L"PROGRAM_DATA_FOLDER=" + ScratchFolder().wstring()).c_str());
    fs::create_directories(ScratchFolder());
    // Programs that are copied to the scratch folder still need the DLLs.
    _wputenv((L"PATH=" + BinFolder().wstring() + L";" + _wgetenv(L"PATH")).c_str());

    // The job stays open until the process ends, however it ends.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job_, GetCurrentProcess());
}

Sandbox::~Sandbox() {
    EndChildren(job_);
}

void Meeting::ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--missing_ == 0) complete_.notify_all();
    complete_.wait(lock, [&] { return missing_ <= 0; });
}

const fs::path& ScratchFolder() {
    static const fs::path folder =
        "C:/scratch/test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    return folder;
}

fs::path BinFolder() {
    wchar_t path[1024] = {};
    GetModuleFileNameW(nullptr, path, std::size(path));
    return fs::path(path).parent_path();
}

fs::path InterprocessFolder() {
    char user[256] = {};
    DWORD size = sizeof user;
    GetUserNameA(user, &size);
    std::ostringstream hex;
    for (const unsigned char letter : std::string(user)) hex << std::hex << std::uppercase << int{letter};
    return ScratchFolder() / "Tessaran/TsSSO" / hex.str() / "interprocess/default";  // Wine has no boot id.
}

std::string ReadFile(const fs::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!(file << bytes << std::flush)) throw std::runtime_error("cannot write " + path.string());
}

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Sleep(2);
    }
    return true;
}

Process::Process(const fs::path& executable, const std::wstring& arguments, const fs::path& output) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::shared_ptr<void> file;
    if (!output.empty()) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        file.reset(CreateFileW(output.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherited, OPEN_ALWAYS, 0, nullptr),
                   CloseHandle);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = file.get();
    }
    std::wstring commandLine = L'"' + executable.wstring() + L"\" " + arguments;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, file != nullptr, 0, nullptr, nullptr,
                        &startup, &started)) {
        throw std::runtime_error("cannot start " + executable.string());
    }
    CloseHandle(started.hThread);
    pid_ = started.dwProcessId;
    handle_.reset(started.hProcess, CloseHandle);
}

Process::Process(DWORD pid) : pid_(pid), handle_(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid), CloseHandle) {}

bool Process::HasEnded() const {
    return WaitForSingleObject(handle_.get(), 0) != WAIT_TIMEOUT;
}

DWORD Process::Wait(std::chrono::seconds limit) const {
    WaitForSingleObject(handle_.get(), static_cast<DWORD>(limit.count() * 1000));
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(handle_.get(), &exitCode);
    return exitCode;
}

void Process::Kill() const {
    TerminateProcess(handle_.get(), 99);
    Wait();
}

}  // namespace Testing
