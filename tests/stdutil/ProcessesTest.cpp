/*
 * Starts real processes and checks that their arguments arrive, that they are found by name or id,
 * and that their end and exit code are reported. The child program writes what it received into a
 * file of its working folder, which the test reads after the child has ended.
 */
#include "stdutil/Processes.h"

#include "support/Sandbox.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using testing::ElementsAre;

TEST(Processes, ArgumentsArriveIntact) {
    std::uint32_t pid = 0;
    ASSERT_TRUE(StartProcess(BinFolder() / "test_child.exe",
                             {L"echo", L"A B", L"", L"C:\\my dir\\", L"plain\\", L"\u00E9"}, ScratchFolder(),
                             pid));
    ASSERT_TRUE(WaitForProcessToExit(pid, 40'000));
    // The empty argument is dropped, backslashes before a closing quote survive, and the last
    // letter arrives as UTF-8.
    EXPECT_EQ(ReadFile(ScratchFolder() / "arguments.txt"), "[A B][C:\\my dir\\][plain\\][\xC3\xA9]");
}

TEST(Processes, AnEmptyPathDoesNotRunTheFirstArgument) {
    // Starts at 1 so that the reset to 0 on failure shows.
    std::uint32_t pid = 1;
    EXPECT_FALSE(StartProcess(L"", {BinFolder() / "test_child.exe", L"exit", L"0"}, L"", pid));
    EXPECT_EQ(pid, 0u);
}

TEST(Processes, AreToldApartByFileNameUntilTheyEnd) {
    // A name of its own, since other tests run test_child at the same time.
    const fs::path copy = ScratchFolder() / "sleeper.exe";
    fs::copy_file(BinFolder() / "test_child.exe", copy);

    const Process child(copy, L"sleep");
    // Folder and case are ignored in the comparison.
    EXPECT_THAT(FindProcesses(L"D:\\elsewhere\\SLEEPER.exe", true), ElementsAre(child.Pid()));
    EXPECT_TRUE(IsProcessRunning(0, L"sleeper.exe"));
    EXPECT_TRUE(Eventually([&] { return !IsProcessRunning(child.Pid(), L"other.exe"); }));
    // Cut to 32 bits, this id would be the child's.
    EXPECT_FALSE(IsProcessRunning(child.Pid() + (1ull << 32), L""));
    EXPECT_FALSE(WaitForProcessToExit(child.Pid(), 60));

    child.Kill();
    std::map<std::uint64_t, std::uint32_t> exitCodes;
    EXPECT_TRUE(WaitForProcessesToExit({child.Pid()}, 0, &exitCodes));
    EXPECT_EQ(exitCodes[child.Pid()], 99u);
    EXPECT_THAT(FindProcesses(copy, true), ElementsAre());
}

}  // namespace
}  // namespace Testing
