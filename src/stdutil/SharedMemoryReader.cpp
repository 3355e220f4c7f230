#include "stdutil/SharedMemoryReader.h"

#include <windows.h>

#include <algorithm>

#include <boost/interprocess/mapped_region.hpp>

#include "stdutil/FileEntries.h"
#include "stdutil/SharedObjectFile.h"

namespace Tessaran::StdUtil {
namespace {

namespace ipc = boost::interprocess;

constexpr size_t kCountOffset = 4;
constexpr size_t kRecordsOffset = 8;

std::int32_t Int32At(std::span<const char> bytes, size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.subspan(offset, sizeof value).data(), sizeof value);
    return value;
}

RecordBlockReader::ReadStatus CopyRecords(std::span<const char> block, size_t recordSize,
                                          std::vector<SharedMemoryItem>& items) {
    if (block.size() < kRecordsOffset) return RecordBlockReader::CountOutsideSegment;
    std::span<const char> rest = block.subspan(kRecordsOffset);
    for (std::int32_t count = Int32At(block, kCountOffset); count > 0; --count) {
        if (rest.size() <= sizeof(std::int32_t)) return RecordBlockReader::SizeOutsideSegment;
        const std::int32_t size = Int32At(rest, 0);
        rest = rest.subspan(sizeof size);
        if (size < 0) return RecordBlockReader::NegativeSize;
        // Like the servers, we refuse a record that ends exactly at the end of the segment.
        if (static_cast<size_t>(size) >= rest.size()) return RecordBlockReader::PayloadOutsideSegment;
        items.emplace_back(rest.first(size), recordSize);
        rest = rest.subspan(size);
    }
    return RecordBlockReader::Finished;
}

}  // namespace

SharedMemoryItem::SharedMemoryItem(std::span<const char> payload, size_t minimumSize) {
    std::vector<char> copy(payload.begin(), payload.end());
    copy.resize(std::max({copy.size(), minimumSize, size_t{1}}));
    copy.back() = 0;
    buffer_ = std::make_shared<const std::vector<char>>(std::move(copy));
}

struct RecordBlockReader::Mapping {
    void MapWhole() { region = ipc::mapped_region(file, mode, 0, size); }

    SharedObjectFile file;
    ipc::mode_t mode = ipc::read_only;
    ipc::mapped_region region;
    // The file's size: the view is rounded up to whole pages.
    size_t size = 0;
};

RecordBlockReader::RecordBlockReader(SharedMemorySegment& segment, OpenMode openMode, size_t recordSize)
    : segment_(segment),
      openMode_(openMode <= OpenReadWrite ? openMode : OpenOrCreateReadOnly),
      recordSize_(recordSize) {}

RecordBlockReader::~RecordBlockReader() = default;

bool RecordBlockReader::Open() {
    static constexpr const char* kSteps[][2] = {
        {"Before shared memory OpenOrCreate with read_only",
         "After shared memory OpenOrCreate with read_only"},
        {"Before shared memory OpenOrCreate with read_write",
         "After shared memory OpenOrCreate with read_write"},
        {"Before shared memory OPen with read_write", "After shared memory Open with read_write"},
    };
    Trace("Begin");
    if (mapping_) {
        Trace("End [Already Opened]");
        return true;
    }
    // The calls to the file system are nearly all of a read, and all hosts would wait for them.
    auto complete = MapIfComplete();
    Trace("Before shared memory lock");
    lock_ = segment_.Lock();
    Trace("After shared memory lock");
    if (!lock_) return false;

    try {
        Trace(kSteps[openMode_][0]);
        mapping_ = complete ? std::move(complete) : Map();
        Trace(kSteps[openMode_][1]);
    } catch (...) {
        constexpr char kFailure[] = "Exception in SharedMemoryReader::Open";
        segment_.Log(Log::Error, kFailure);
        PrintLine(kFailure);
    }
    if (!mapping_) {
        Trace("Before shared memory unlock");
        lock_.Unlock();
        Trace("After shared memory unlock");
    }
    Trace("End");
    return mapping_ != nullptr;
}

bool RecordBlockReader::Close() {
    lock_.Unlock();
    mapping_.reset();
    return true;
}

int RecordBlockReader::ReadAll(std::vector<SharedMemoryItem>& items, ReadStatus& status) {
    items.clear();
    status = mapping_ || Open() ? CopyRecords(Bytes(), recordSize_, items) : OpenFailed;
    if (status != Finished) items.clear();
    return static_cast<int>(items.size());
}

std::span<char> RecordBlockReader::Bytes() const {
    if (!mapping_) return {};
    return {static_cast<char*>(mapping_->region.get_address()), mapping_->size};
}

std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::Map() {
    const bool onlyOpens = openMode_ == OpenReadWrite;
    const char* failure = onlyOpens ? "Failed to read shared memory %1%. Error: %2%: %3%"
                                    : "Failed to open shared memory %1%. Error: %2%: %3%";
    try {
        if (openMode_ != OpenOrCreateReadWrite) return MapExisting();
        if (auto mapping = MapExistingUnlessALink()) return mapping;
        failure = "Failed to create shared memory %1%. Error: %2%: %3%";
        return Create();
    } catch (const ipc::interprocess_exception& error) {
        segment_.Log(Log::Error, failure, segment_.GetName(), error.get_error_code(), error.what());
    } catch (const std::exception& error) {
        segment_.Log(Log::Error,
                     onlyOpens ? "Failed to read shared memory %1%. Error: std::exception: %2%"
                               : "Failed to create shared memory %1%. Error: std::exception: %2%",
                     segment_.GetName(), error.what());
    }
    return nullptr;
}

// Needs no lock. Null for a segment that whoever holds the lock may be creating or growing.
std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::MapIfComplete() {
    try {
        auto mapping = OpenFile();
        if (!mapping || mapping->size < segment_.GetRequiredSize()) return nullptr;
        mapping->MapWhole();
        return mapping;
    } catch (const std::exception&) {
        return nullptr;  // The look under the lock reports it.
    }
}

// Null when there is no such segment.
std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::OpenFile(Creation creation) const {
    auto mapping = std::make_unique<Mapping>();
    mapping->mode = openMode_ == OpenOrCreateReadOnly ? ipc::read_only : ipc::read_write;
    ipc::permissions everyone;
    everyone.set_unrestricted();
    try {
        mapping->file = OpenSharedObject(
            segment_.GetName(), mapping->mode == ipc::read_only ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
            creation, everyone);
    } catch (const ipc::interprocess_exception& error) {
        if (error.get_error_code() == ipc::not_found_error) return nullptr;
        throw;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(mapping->file.handle.get(), &size)) {
        throw ipc::interprocess_exception(ipc::system_error_code());
    }
    mapping->size = size.QuadPart;
    return mapping;
}

std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::MapExisting() {
    auto mapping = OpenFile();
    if (!mapping) return nullptr;
    const std::uint64_t required = segment_.GetRequiredSize();
    if (openMode_ == OpenOrCreateReadWrite && mapping->size < required) {
        segment_.Log(Log::Info,
                     "Size of existing shared memory %1% (%2% bytes) is less than required size (%3% bytes). "
                     "Increasing the size to %4% bytes.",
                     segment_.GetName(), mapping->size, required, required);
        Grow(*mapping, required);
    }
    mapping->MapWhole();
    return mapping;
}

// Null also where a link has the name, which the creation replaces.
std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::MapExistingUnlessALink() {
    try {
        return MapExisting();
    } catch (const ipc::interprocess_exception& error) {
        if (error.get_error_code() != ipc::path_error) throw;
        return nullptr;
    }
}

// Unless another process has just made the segment, it is new. The new bytes are zeros, which make an
// empty block.
std::unique_ptr<RecordBlockReader::Mapping> RecordBlockReader::Create() {
    auto mapping = OpenFile(Creation::OpenOrCreate);
    const std::uint64_t required = segment_.GetRequiredSize();
    if (mapping->size < std::max<std::uint64_t>(required, 1)) Grow(*mapping, required > 0 ? required : 4096);
    mapping->MapWhole();
    return mapping;
}

// Through the handle: the name may lead to another file by now.
void RecordBlockReader::Grow(Mapping& mapping, std::uint64_t size) {
    if (!SetFileSize(mapping.file.handle.get(), size)) {
        throw ipc::interprocess_exception(ipc::error_info(ipc::system_error_code()));
    }
    mapping.size = size;
}

void RecordBlockReader::Trace(const char* step) const {
    segment_.Log(Log::Info, "SharedMemoryReader::Open %1%", step);
}

}  // namespace Tessaran::StdUtil
