#include "Announcement.h"

#include <windows.h>

#include <ctime>

#include "stdutil/HostBuffers.h"
#include "stdutil/Paths.h"
#include "stdutil/Processes.h"
#include "stdutil/SharedMemoryReader.h"

namespace StandIn {
namespace {

using namespace Tessaran::StdUtil;

template <size_t Size>
void SetField(char (&field)[Size], const std::string& text) {
    CopyToBuffer(field, Size, text.c_str());
}

// Puts `own` in place of this process's records.
template <class Record>
void Rewrite(SharedMemorySegment& segment, const std::vector<Record>& own) {
    SharedMemoryReader<Record> reader(segment, RecordBlockReader::OpenOrCreateReadWrite);
    RecordBlockReader::ReadStatus status{};
    std::vector<Record> records = reader.ReadRecords(status);
    std::erase_if(records, [](const Record& record) {
        return record.pid == GetCurrentProcessId() || !IsProcessRunning(record.pid, L"");
    });
    records.insert(records.end(), own.begin(), own.end());

    std::string block;
    const auto append = [&](const auto& value) {
        block.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(std::int32_t{0});
    append(static_cast<std::int32_t>(records.size()));
    for (const Record& record : records) {
        append(std::int32_t{sizeof record});
        append(record);
    }
    if (block.size() < reader.Bytes().size()) std::ranges::copy(block, reader.Bytes().begin());
}

}  // namespace

Announcement::Announcement(const std::string& serverName, const std::string& processName)
    : appStates_(kSSOAppStateSharedMemoryName, kAppStateSegmentSize),
      servers_(kSSOIpcServersSharedMemoryName, kIpcServersSegmentSize) {
    const auto describe = [&](auto& record, const std::string& name) {
        record.pid = GetCurrentProcessId();
        SetField(record.executable, WideToUtf8(GetExePath()));
        SetField(record.serverName, name);
        SetField(record.processName, processName);
    };
    describe(instance_, serverName);
    describe(endpoints_.emplace_back(), serverName);
    describe(endpoints_.emplace_back(), serverName + ".Events");
}

void Announcement::SetState(AppState state) {
    const std::lock_guard lock(mutex_);
    instance_.state = state;
    Rewrite(appStates_, std::vector{instance_});
}

void Announcement::SetPorts(std::uint16_t requestPort, std::uint16_t eventPort) {
    const std::lock_guard lock(mutex_);
    endpoints_[0].port = requestPort;
    endpoints_[1].port = eventPort;
    SetLastRequestTime(std::time(nullptr));
}

void Announcement::NoteRequest() {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = std::time(nullptr);
    if (!timeIsFixed_ && now != endpoints_[0].lastRequestTime) SetLastRequestTime(now);
}

void Announcement::FixLastRequestTime(std::int64_t time) {
    const std::lock_guard lock(mutex_);
    timeIsFixed_ = true;
    SetLastRequestTime(time);
}

void Announcement::SetLastRequestTime(std::int64_t time) {
    for (auto& endpoint : endpoints_) endpoint.lastRequestTime = time;
    Rewrite(servers_, endpoints_);
}

void Announcement::Withdraw() {
    const std::lock_guard lock(mutex_);
    timeIsFixed_ = true;
    Rewrite<IpcServerInfoSharedMemory::IpcServerInfo>(servers_, {});
    Rewrite<AppInstance>(appStates_, {});
}

}  // namespace StandIn
