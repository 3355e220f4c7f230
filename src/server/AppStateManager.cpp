#include "server/AppStateManager.h"

#include <windows.h>

#include <algorithm>

#include "stdutil/Paths.h"
#include "stdutil/Processes.h"
#include "stdutil/SharedMemoryReader.h"

namespace Tessaran::StdUtil {

std::string AppStateToString(AppState state) {
    switch (state) {
        case AppState::NotRunning: return "Not Running";
        case AppState::Starting: return "Starting";
        case AppState::Running: return "Running";
        case AppState::Quitting: return "Quitting";
        case AppState::Quit: return "Quit";
    }
    return Format("Unknown: %1%", state);
}

std::vector<AppInstance> AppStateManager::GetAll() {
    try {
        // When the process ends, a thread that was stopped may hold it.
        const auto lock = IsProcessEnding() ? std::unique_lock<std::mutex>() : std::unique_lock(mutex_);
        RecordBlockReader::ReadStatus status{};
        return SharedMemoryReader<AppInstance>(segment_).ReadRecords(status);
    } catch (...) {
        PrintLine("Exception in AppStateManager::GetAll");
        return {};
    }
}

std::vector<AppInstance> AppStateManager::Find(const std::wstring& executable, const std::string& serverName,
                                               const std::string& processName) {
    const auto passes = [](const auto& filter, const auto& text) {
        return filter.empty() || EqualsIgnoringCase(filter, text);
    };
    const std::wstring exeName = FileNameOf(executable);
    std::vector<AppInstance> records = GetAll();
    std::erase_if(records, [&](const AppInstance& record) {
        const std::wstring recordExe = Utf8ToWide(FieldText(record.executable));
        return !(record.pid != 0 && record.pid != GetCurrentProcessId() &&
                 passes(exeName, FileNameOf(recordExe)) && passes(serverName, FieldText(record.serverName)) &&
                 passes(processName, FieldText(record.processName)) &&
                 IsProcessRunning(record.pid, recordExe));
    });
    return records;
}

bool AppStateManager::ReportsRunning(std::uint64_t pid) {
    const std::vector<AppInstance> records = GetAll();
    const auto record = std::ranges::find(records, pid, &AppInstance::pid);
    return record != records.end() && record->state == AppState::Running;
}

bool AppStateManager::WaitUntilRunning(std::uint64_t pid, std::int64_t timeoutMs, const StopSignal* stop) {
    return PollUntil([&] { return ReportsRunning(pid); }, Milliseconds(timeoutMs), Milliseconds(100), stop);
}

AppStateManager& AppStateSharedMemory() {
    return ModuleWide<AppStateManager>();
}

std::optional<AppInstance> FindAppInstance(const std::wstring& executable, const std::string& serverName,
                                           const std::string& processName) {
    const std::vector<AppInstance> matches = AppStateSharedMemory().Find(executable, serverName, processName);
    if (matches.empty()) return std::nullopt;
    const auto alive = std::ranges::find_if(matches, &AppInstance::IsAlive);
    return alive != matches.end() ? *alive : matches.back();
}

AppState GetAppState(const std::wstring& executable, const std::string& serverName,
                     const std::string& processName) {
    return FindAppInstance(executable, serverName, processName).value_or(AppInstance()).state;
}

std::vector<AppInstance> GetAppInstancesOfExecutable(const std::wstring& executable) {
    return AppStateSharedMemory().Find(executable, "", "");
}

}  // namespace Tessaran::StdUtil
