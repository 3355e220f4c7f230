#include "ProcessUsage.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include "stdutil/Handles.h"

namespace {

// Of every heap: the C runtime's, which has our objects, is not the process heap. The list is made before
// any heap is locked, since a walk must not wait for the lock of a heap that it holds itself.
void CountHeaps(ProcessUsage& usage) {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(std::min<std::size_t>(GetProcessHeaps(heaps.size(), heaps.data()), heaps.size()));
    for (const HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
            ++usage.heapBlocks;
            usage.heapBytes += entry.cbData;
        }
        HeapUnlock(heap);
    }
}

}  // namespace

ProcessUsage ProcessUsage::Now() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    usage.privateKiB = static_cast<std::int64_t>(memory.PagefileUsage / 1024);
    CountHeaps(usage);

    // Wine's GetProcessHandleCount always says 0, so we try every value that a handle could have. Handles
    // take the lowest free values, so a long run of free ones after the last open one is the end, even
    // for a process that leaks thousands.
    std::uintptr_t last = 0;
    for (std::uintptr_t value = 4; value < std::max<std::uintptr_t>(0x10000, last + 0x10000); value += 4) {
        DWORD flags = 0;
        if (!GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) continue;
        ++usage.handles;
        last = value;
    }

    const Tessaran::StdUtil::UniqueHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)};
    THREADENTRY32 thread{};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(snapshot.get(), &thread); more;
         more = Thread32Next(snapshot.get(), &thread)) {
        usage.threads += thread.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    }
    return usage;
}
