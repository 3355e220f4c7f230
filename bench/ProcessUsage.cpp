#include "ProcessUsage.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "stdutil/Handles.h"

ProcessUsage ProcessUsage::Now() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    usage.privateKiB = static_cast<std::int64_t>(memory.PagefileUsage / 1024);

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
