// Reads the record block of a registry segment. All numbers are little-endian and 32 bits wide:
//
//   offset 0  the servers' own
//   offset 4  the number of records
//   offset 8  the records, back to back: each a size, then that many bytes
#pragma once

#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "stdutil/SharedMemorySegment.h"
#include "stdutil/SharedObjectFile.h"

namespace Tessaran::StdUtil {

/// A private copy of one record, shared by its copies.
class SharedMemoryItem {
public:
    /// Pads `payload` with zeros to `minimumSize`; the last byte is always 0.
    SharedMemoryItem(std::span<const char> payload, size_t minimumSize);

    const std::vector<char>& Buffer() const { return *buffer_; }

private:
    std::shared_ptr<const std::vector<char>> buffer_;
};

/// What `SharedMemoryReader` does whatever the type of record. It belongs to one thread, and holds
/// the segment's lock for as long as it is open.
class RecordBlockReader {
public:
    enum OpenMode : std::uint32_t {
        OpenOrCreateReadOnly = 0,   ///< Despite its name, never creates.
        OpenOrCreateReadWrite = 1,  ///< Creates a missing segment and grows a small one.
        OpenReadWrite = 2,
    };

    /// How a read ended. The numbers appear in logs.
    enum ReadStatus : int {
        OpenFailed = 2,
        CountOutsideSegment = 6,
        SizeOutsideSegment = 9,
        PayloadOutsideSegment = 10,
        NegativeSize = 11,
        Finished = 15,
    };

    RecordBlockReader(SharedMemorySegment& segment, OpenMode openMode, size_t recordSize);
    virtual ~RecordBlockReader();

    bool Open();
    bool Close();

    /// Opens the segment and leaves it open. A damaged block gives no records at all.
    int ReadAll(std::vector<SharedMemoryItem>& items, ReadStatus& status);

    /// The whole segment; empty unless open. Writable in the read-write modes.
    std::span<char> Bytes() const;

private:
    struct Mapping;

    std::unique_ptr<Mapping> Map();
    std::unique_ptr<Mapping> MapIfComplete();
    std::unique_ptr<Mapping> OpenFile(Creation creation = Creation::OpenExisting) const;
    std::unique_ptr<Mapping> MapExisting();
    std::unique_ptr<Mapping> MapExistingUnlessALink();
    std::unique_ptr<Mapping> Create();
    static void Grow(Mapping& mapping, std::uint64_t size);
    void Trace(const char* step) const;

    SharedMemorySegment& segment_;
    const OpenMode openMode_;
    const size_t recordSize_;
    std::unique_ptr<Mapping> mapping_;
    HeldLock lock_;
};

template <class T>
class SharedMemoryReader : public RecordBlockReader {
public:
    static_assert(std::is_trivially_copyable_v<T>);

    explicit SharedMemoryReader(SharedMemorySegment& segment, OpenMode openMode = OpenOrCreateReadOnly)
        : RecordBlockReader(segment, openMode, sizeof(T)) {}

    /// `ReadAll`, as values.
    std::vector<T> ReadRecords(ReadStatus& status) {
        std::vector<SharedMemoryItem> items;
        std::vector<T> records(ReadAll(items, status));
        for (size_t i = 0; i < records.size(); ++i) {
            std::memcpy(&records[i], items[i].Buffer().data(), sizeof(T));
        }
        return records;
    }
};

}  // namespace Tessaran::StdUtil
