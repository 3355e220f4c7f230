#include "ProcessUsage.h"

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include "stdutil/Handles.h"

ProcessUsage ProcessUsage::Now() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    usage.privateKiB = static_cast<std::int64_t>(memory.PagefileUsage / 1024);

    // Wine's GetProcessHandleCount always says 0, so we try every value that a handle could have.
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        usage.handles += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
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
