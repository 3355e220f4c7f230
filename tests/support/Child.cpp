// test_child COMMAND ARGUMENT...: the other process in tests of processes and named locks.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "stdutil/Handles.h"
#include "stdutil/NamedLock.h"
#include "stdutil/SharedMemorySegment.h"
#include "stdutil/Text.h"

using namespace Tessaran::StdUtil;

namespace {

// Adds to a number in a file, which loses counts unless the lock excludes every other counter.
int Count(const std::filesystem::path& file, int turns, bool removeLock) {
    NamedLock lock("counter", NamedLock::Access::Unrestricted,
                   removeLock ? NamedLock::Removal::ByEachHolder : NamedLock::Removal::WhenAbandoned);
    while (turns-- > 0) {
        HeldLock held = lock.TryLockUntil(UtcTimeAfter(std::chrono::seconds(60)));
        if (!held) return 1;
        int number = 0;
        std::ifstream(file) >> number;
        std::ofstream(file, std::ios::in) << number + 1;  // In place: truncating is slow.
        if (removeLock) held.RemoveAndUnlock();
    }
    return 0;
}

// Takes the lock of a segment once, together with the other racers, and fails when another holds it too.
int Race(const std::wstring& gate, const std::filesystem::path& inside) {
    SharedMemorySegment segment("race", 4096);
    const UniqueHandle ready{OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, (gate + L".ready").c_str())};
    const UniqueHandle go{OpenEventW(SYNCHRONIZE, FALSE, (gate + L".go").c_str())};
    ReleaseSemaphore(ready.get(), 1, nullptr);
    WaitForSingleObject(go.get(), 60'000);
    const HeldLock held = segment.Lock();
    if (!held) return 2;
    const UniqueHandle mark{NullIfInvalid(CreateFileW(inside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                      FILE_FLAG_DELETE_ON_CLOSE, nullptr))};
    if (!mark) return 3;
    Sleep(20);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argv[1];
    if (command == L"exit") return _wtoi(argv[2]);
    if (command == L"count") return Count(argv[2], _wtoi(argv[3]), argc > 4);
    if (command == L"race") return Race(argv[2], argv[3]);
    if (command == L"echo") {
        std::ofstream out("arguments.txt", std::ios::binary);
        for (int i = 2; i < argc; ++i) out << '[' << WideToUtf8(argv[i]) << ']';
        return 0;
    }
    Sleep(INFINITE);
    return 0;
}
