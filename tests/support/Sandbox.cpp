#include "support/Sandbox.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Testing {
namespace {

const std::string& UniqueName() {
    static const std::string name =
        "test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    return name;
}

fs::path UserFolder() {
    std::ostringstream hex;
    for (const char letter : UniqueName()) hex << std::hex << std::uppercase << int{letter};
    return "C:/ProgramData/Tessaran/TsSSO/" + hex.str();
}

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
    // The interprocess folder is named after the user, whose name Wine takes from this variable.
    _putenv(("WINEUSERNAME=" + UniqueName()).c_str());
    fs::create_directories(ScratchFolder());

    // The job stays open until the process ends, however it ends.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job_, GetCurrentProcess());
}

Sandbox::~Sandbox() {
    EndChildren(job_);
    std::error_code ignored;
    fs::current_path(BinFolder(), ignored);
    fs::remove_all(ScratchFolder(), ignored);
    fs::remove_all(UserFolder(), ignored);
}

const fs::path& ScratchFolder() {
    static const fs::path folder = "C:/scratch/" + UniqueName();
    return folder;
}

fs::path BinFolder() {
    wchar_t path[1024] = {};
    GetModuleFileNameW(nullptr, path, std::size(path));
    return fs::path(path).parent_path();
}

fs::path InterprocessFolder() {
    return UserFolder() / "interprocess" / "default";  // Wine has no boot id.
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
