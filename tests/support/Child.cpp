// test_child COMMAND ARGUMENT...: the other process in tests of processes and named locks.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "stdutil/NamedLock.h"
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argv[1];
    if (command == L"exit") return _wtoi(argv[2]);
    if (command == L"count") return Count(argv[2], _wtoi(argv[3]), argc > 4);
    if (command == L"echo") {
        std::ofstream out("arguments.txt", std::ios::binary);
        for (int i = 2; i < argc; ++i) out << '[' << WideToUtf8(argv[i]) << ']';
        return 0;
    }
    Sleep(INFINITE);
    return 0;
}
