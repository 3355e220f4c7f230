// Finding, starting and awaiting processes. Executables are compared by file name alone, ignoring
// case. Everything here is callable from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tessaran::StdUtil {

inline constexpr std::uint32_t kNoExitCode = 0xFFFFFFFF;

/// The other running processes of that executable, or only the first. An empty path finds none.
std::vector<std::uint64_t> FindProcesses(const std::wstring& exePath, bool all);

/// Whether `pid` (0: any process) runs `exePath` (empty: any executable). A process that we may
/// not open counts as running.
bool IsProcessRunning(std::uint64_t pid, const std::wstring& exePath, std::uint32_t& exitCode);
bool IsProcessRunning(std::uint64_t pid, const std::wstring& exePath);

/// Starts a process in a console of its own. An argument that holds a double quote is passed as it
/// stands, and an empty one is left out.
bool StartProcess(const std::wstring& exePath, const std::vector<std::wstring>& arguments,
                  const std::wstring& workingDirectory, std::uint32_t& processId);

/// True when every process has ended in time.
bool WaitForProcessesToExit(std::vector<std::uint64_t> pids, std::int64_t timeoutMs,
                            std::map<std::uint64_t, std::uint32_t>* exitCodes = nullptr);
bool WaitForProcessToExit(std::uint64_t pid, std::int64_t timeoutMs);

/// Whether this process is unloading its DLLs to end. Its other threads have then been stopped, with
/// whatever locks they held.
bool IsProcessEnding();

/// Whether this process runs with an elevated token.
bool IsElevated();

}  // namespace Tessaran::StdUtil
