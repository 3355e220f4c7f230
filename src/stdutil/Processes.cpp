#include "stdutil/Processes.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include "stdutil/Handles.h"
#include "stdutil/Paths.h"
#include "stdutil/Text.h"
#include "stdutil/Waiting.h"

namespace Tessaran::StdUtil {
namespace {

constexpr DWORD kQueryAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;

bool IsVisiblyActive(DWORD pid) {
    const UniqueHandle process{OpenProcess(kQueryAccess, FALSE, pid)};
    DWORD exitCode = 0;
    return process && (!GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE);
}

bool RunsAnotherImage(HANDLE process, const std::wstring& exePath) {
    const std::wstring expected = FileNameOf(exePath);
    if (expected.empty()) return false;
    wchar_t image[MAX_PATH] = {};
    const DWORD length = K32GetModuleFileNameExW(process, nullptr, image, MAX_PATH);
    const bool known = length > 0 && length < MAX_PATH - 1;
    return known && !EqualsIgnoringCase(FileNameOf(image), expected);
}

// Backslashes before the closing quote that `Join` adds would escape it, unless they are doubled.
std::wstring ReadyForQuoting(std::wstring argument) {
    if (argument.find(L' ') == argument.npos || argument.find(L'"') != argument.npos) return argument;
    return argument.append(argument.size() - 1 - argument.find_last_not_of(L'\\'), L'\\');
}

}  // namespace

std::vector<std::uint64_t> FindProcesses(const std::wstring& exePath, bool all) {
    const std::wstring name = FileNameOf(exePath);
    if (name.empty()) return {};
    const UniqueHandle snapshot{NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0))};
    if (!snapshot) return {};

    std::vector<std::uint64_t> pids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more && (all || pids.empty());
         more = Process32NextW(snapshot.get(), &entry)) {
        const DWORD pid = entry.th32ProcessID;
        if (pid != GetCurrentProcessId() && EqualsIgnoringCase(entry.szExeFile, name) &&
            IsVisiblyActive(pid)) {
            pids.push_back(pid);
        }
    }
    return pids;
}

bool IsProcessRunning(std::uint64_t pid, const std::wstring& exePath, std::uint32_t& exitCode) {
    exitCode = kNoExitCode;
    if (pid == 0) {
        const auto found = FindProcesses(exePath, false);
        if (found.empty()) return false;
        pid = found.front();
    }
    if (pid > MAXDWORD) return false;

    const UniqueHandle process{OpenProcess(SYNCHRONIZE | kQueryAccess, FALSE, static_cast<DWORD>(pid))};
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
        return !RunsAnotherImage(process.get(), exePath);
    }
    if (DWORD code = 0; GetExitCodeProcess(process.get(), &code)) exitCode = code;
    return false;
}

bool IsProcessRunning(std::uint64_t pid, const std::wstring& exePath) {
    std::uint32_t exitCode = 0;
    return IsProcessRunning(pid, exePath, exitCode);
}

bool StartProcess(const std::wstring& exePath, const std::vector<std::wstring>& arguments,
                  const std::wstring& workingDirectory, std::uint32_t& processId) {
    processId = 0;
    if (exePath.empty()) return false;

    std::vector<std::wstring> items{exePath};
    for (const std::wstring& argument : arguments) items.push_back(ReadyForQuoting(argument));
    std::wstring commandLine = Join(items, L" ", true);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &started)) {
        return false;
    }
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
    processId = started.dwProcessId;
    return true;
}

bool WaitForProcessesToExit(std::vector<std::uint64_t> pids, std::int64_t timeoutMs,
                            std::map<std::uint64_t, std::uint32_t>* exitCodes) {
    const auto hasEnded = [&](std::uint64_t pid) {
        std::uint32_t exitCode = 0;
        if (IsProcessRunning(pid, L"", exitCode)) return false;
        if (exitCodes) (*exitCodes)[pid] = exitCode;
        return true;
    };
    const auto allEnded = [&] {
        std::erase_if(pids, hasEnded);
        return pids.empty();
    };
    // Polling, not waiting on handles, also serves the processes that cannot be opened.
    return PollUntil(allEnded, Milliseconds(timeoutMs), Milliseconds(50));
}

bool WaitForProcessToExit(std::uint64_t pid, std::int64_t timeoutMs) {
    return WaitForProcessesToExit({pid}, timeoutMs);
}

bool IsProcessEnding() {
    static const auto query = reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress"));
    return query && reinterpret_cast<BOOLEAN(NTAPI*)()>(query)();
}

bool IsElevated() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
    const UniqueHandle token{opened};
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated;
}

}  // namespace Tessaran::StdUtil
