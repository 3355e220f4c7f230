#include "ipc/IpcServerInfoSharedMemory.h"

#include <algorithm>

#include "stdutil/Processes.h"
#include "stdutil/SharedMemoryReader.h"
#include "stdutil/TimeText.h"

using namespace Tessaran::StdUtil;
using Tessaran::Log::LogLevel;
using IpcServerInfo = IpcServerInfoSharedMemory::IpcServerInfo;

namespace {

std::string Describe(const IpcServerInfo& record, size_t number) {
    return Join(
        {Format("Shared memory item %1%:", number),
         Format("    Process name: %1% (pid %2%)", FieldText(record.processName), record.pid),
         Format("    Server name: %1%", FieldText(record.serverName)), Format("    Port: %1%", record.port),
         Format("    Executable: %1%", FieldText(record.executable)),
         Format("    Process state: %1%", IsProcessRunning(record.pid, L"") ? "Running" : "Dead"),
         Format("    Last request time: %1% (%2%)", FormatUtcTime(record.lastRequestTime),
                record.lastRequestTime)},
        "\n");
}

}  // namespace

IpcServerInfoSharedMemory::IpcServerInfoSharedMemory(const std::string& name,
                                                     std::shared_ptr<Tessaran::Log::ILogger> logger)
    : segment_(name, kIpcServersSegmentSize), logger_(std::move(logger)) {}

std::optional<IpcServerInfo> IpcServerInfoSharedMemory::GetServerInfo(const std::string& serverName,
                                                                      const std::string& processName,
                                                                      std::uint64_t pid) {
    Log("IpcServerInfoSharedMemory::GetServerInfo Begin");
    DumpToLog("before reading from IpcServerInfoSharedMemory::GetServerInfo");
    const Snapshot snapshot = Read();
    LogSummary("GetServerInfo", snapshot);
    if (snapshot.records.empty()) return std::nullopt;

    // The records of servers that crashed stay until another server clears them away.
    const auto found = std::ranges::find_if(snapshot.records, [&](const IpcServerInfo& record) {
        return EqualsIgnoringCase(FieldText(record.serverName), serverName) &&
               EqualsIgnoringCase(FieldText(record.processName), processName) &&
               (pid == 0 || pid == record.pid) && IsProcessRunning(record.pid, L"");
    });
    Log("IpcServerInfoSharedMemory::GetServerInfo End");
    return found != snapshot.records.end() ? std::optional(*found) : std::nullopt;
}

bool IpcServerInfoSharedMemory::HasServerInfo(const std::string& serverName, const std::string& processName,
                                              std::uint64_t pid) {
    const auto record = GetServerInfo(serverName, processName, pid);
    return record && record->port != 0;
}

IpcServerInfoSharedMemory::Snapshot IpcServerInfoSharedMemory::Read() {
    const std::lock_guard lock(mutex_);
    SharedMemoryReader<IpcServerInfo> reader(segment_);
    RecordBlockReader::ReadStatus status{};
    std::vector<IpcServerInfo> records = reader.ReadRecords(status);
    return {std::move(records), reader.Bytes().size(), status};
}

void IpcServerInfoSharedMemory::LogSummary(const char* operation, const Snapshot& snapshot) const {
    Log("%1% Shared memory size: %2% bytes", operation, snapshot.segmentSize);
    Log("%1% Shared memory item count: %2%", operation, snapshot.records.size());
    Log("%1% Shared memory readstatus: %2%", operation, snapshot.status);
}

void IpcServerInfoSharedMemory::DumpToLog(const std::string& context) {
    if (!logger_) return;
    Log("IpcServerInfoSharedMemory::DumpToLog Begin");
    if (!logger_->IsEnabled(LogLevel::Debug) && !logger_->IsEnabled(LogLevel::Trace)) {
        Log("IpcServerInfoSharedMemory::DumpToLog End [Not Debug and Trace log level]");
        return;
    }
    Log("IpcServerInfoSharedMemory::Dump Before reading from shared memory");
    const Snapshot snapshot = Read();
    Log("IpcServerInfoSharedMemory::Dump After reading from shared memory");
    LogSummary("DumpToLog", snapshot);
    if (snapshot.records.empty()) return;

    std::string dump = Format("Shared memory size: %1% bytes\nShared memory item count: %2%\n",
                              snapshot.segmentSize, snapshot.records.size());
    for (size_t i = 0; i < snapshot.records.size(); ++i) dump += "\n" + Describe(snapshot.records[i], i + 1);
    Log("Dump of Ipc server info shared memory %1% (context: %2%):\n%3%", segment_.GetName(), context, dump);
    Log("IpcServerInfoSharedMemory::DumpToLog End");
}

IpcServerInfoSharedMemory& IpcServerRegistry() {
    return ModuleWide<IpcServerInfoSharedMemory>();
}
