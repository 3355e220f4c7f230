/*
 * Checks the locks that processes share through files, and the memory segments that are read under
 * them. A segment's lock is a file named after it with ".lock" added, so the tests write and read
 * its bytes directly to play another process. Lock waits for its time limit and then replaces a
 * lock that nobody releases, while TryLockUntil just gives up. A HeldLock stands for one hold on
 * one particular file, and releasing or removing must not touch a successor with the same name.
 * Readers open the segment, take the lock, copy the records and keep the lock until they are
 * closed.
 */
#include <future>

#include "stdutil/Handles.h"
#include "stdutil/ScopeExit.h"
#include "stdutil/SharedDirectory.h"
#include "stdutil/SharedMemoryReader.h"
#include "stdutil/SharedObjectFile.h"
#include "support/Bytes.h"
#include "support/RecordingLogger.h"
#include "support/Sandbox.h"
#include "support/Unix.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;

// The suffix keeps the zero bytes, at which a plain literal would end. The first byte 2 marks a
// finished lock, and the ninth tells whether it is held.
const std::string kFreeLock = "\2\0\0\0\0\0\0\0\0\0\0\0"s;
const std::string kHeldLock = "\2\0\0\0\0\0\0\0\1\0\0\0"s;

struct SharedMemory : testing::Test {
    using Reader = SharedMemoryReader<char[8]>;

    // The wait of 100ms keeps the tests for abandoned locks short.
    SharedMemorySegment segment{"segment", 4096, nullptr, 100ms};
    const fs::path file = InterprocessFolder() / "segment";
    const fs::path lockFile = InterprocessFolder() / "segment.lock";
    std::vector<SharedMemoryItem> items;
    Reader::ReadStatus status{};
};

TEST_F(SharedMemory, LockFileHasTheLayoutThatServersUse) {
    HeldLock held = segment.Lock();
    EXPECT_EQ(ReadFile(lockFile), kHeldLock);
    held.Unlock();
    EXPECT_EQ(ReadFile(lockFile), kFreeLock);
}

TEST_F(SharedMemory, LockExcludesOtherProcessesEvenWhenEachHolderRemovesIt) {
    // In the second mode each holder removes the file, so those waiting on it must notice and turn
    // to the new one.
    for (const auto* mode : {L"", L" remove"}) {
        const fs::path counter = ScratchFolder() / "counter";
        WriteFile(counter, "0");
        std::vector<Process> children;
        for (int i = 0; i < 4; ++i) {
            children.emplace_back(BinFolder() / "test_child.exe",
                                  L"count " + counter.wstring() + L" 50" + mode);
        }
        for (const Process& child : children) EXPECT_EQ(child.Wait(), 0u);
        // Four children count to 50 each. Two inside the lock at once could overwrite each other's
        // step and end below 200.
        EXPECT_EQ(ReadFile(counter), "200");
    }
}

TEST_F(SharedMemory, AbandonedLockIsReplaced) {
    WriteFile(lockFile, kHeldLock);
    // An attempt with a deadline leaves the abandoned lock in place.
    EXPECT_FALSE(segment.TryLockUntil(UtcTimeAfter(0ms)));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(segment.Lock());
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Failed to lock inter-process mutex segment.lock in 10 secs. Removing the mutex to unlock it.\n"
        "Removed inter-process mutex. Trying to lock again.\nLocked inter-process mutex successfully\n");
}

TEST_F(SharedMemory, ALockThatCannotBeOpenedIsReplacedUnlessItIsAFileThatSomebodyMayHold) {
    // A folder has the lock's name. Nobody can hold that as a lock, so it may be replaced.
    fs::create_directories(lockFile);
    EXPECT_TRUE(segment.Lock());

    // One that lets others do nothing but delete it.
    SharedMemorySegment other("other", 4096, nullptr, 100ms);
    const fs::path otherLock = InterprocessFolder() / "other.lock";
    WriteFile(otherLock, kHeldLock);
    // Sharing nothing but deletion makes any opening for reading or writing fail, while a removal
    // would succeed. Leaving the file alone is therefore the lock's decision and not forced by
    // Windows.
    const UniqueHandle holder{NullIfInvalid(
        CreateFileW(otherLock.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr))};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(other.Lock());
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::EndsWith("Failed to remove inter-process mutex\n"));
    wchar_t path[MAX_PATH] = {};
    // Asks the open handle for its name, which shows that the file was not moved aside either.
    GetFinalPathNameByHandleW(holder.get(), path, MAX_PATH, VOLUME_NAME_DOS);
    EXPECT_THAT(std::wstring(path), testing::EndsWith(L"\\other.lock"));
}

TEST_F(SharedMemory, ALockWhoseNameIsALinkChangesNothingThatItLeadsTo) {
    const fs::path victim = ScratchFolder() / "victim";
    WriteFile(victim / "short", "mine");
    fs::create_directories(victim / "folder");
    const auto before = FilesBelow(victim);
    segment.Lock().Unlock();
    // A link to a file can be replaced without touching the file; under Wine one to a folder cannot.
    for (const auto& [target, replaced] :
         {std::pair{victim / "short", true}, {victim / "absent", true}, {victim / "folder", false}}) {
        // The lock's name may be free, a file or a link at this point, and "-f" copes with each.
        RunUnix("rm -f " + UnixName(InterprocessFolder()) + "/segment.lock");
        MakeLink(lockFile, target);
        testing::internal::CaptureStdout();
        HeldLock held = segment.Lock();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(bool{held}, replaced) << target;
        if (replaced) {
            EXPECT_EQ(ReadFile(lockFile), kHeldLock);
        }
        // For the folder nothing is held, and the call must then do nothing.
        held.RemoveAndUnlock();
        EXPECT_EQ(FilesBelow(victim), before) << target;
    }
}

// Another account may swap the name at any moment; here it does so just before the removal.
TEST_F(SharedMemory, ARemovalTouchesNothingButTheFileThatWasOpened) {
    const auto logger = std::make_shared<RecordingLogger>();
    SetInterprocessLogger(logger);
    const ScopeExit forget([] { SetInterprocessLogger(nullptr); });
    const fs::path victim = ScratchFolder() / "victim";
    fs::create_directories(victim);
    fs::create_directories(InterprocessFolder());
    const std::string object = UnixName(InterprocessFolder() / "object");
    // The name comes to stand for a link to another file, for a link to the opened file itself, or
    // for a new file. The second case would deceive a comparison that follows the link.
    for (const std::string& swap : {
             "rm " + object + " && ln -s " + UnixName(victim / "file") + " " + object,
             // The very file, elsewhere.
             "mv " + object + " " + UnixName(victim / "moved") + " && ln -s " + UnixName(victim / "moved") +
                 " " + object,
             "rm " + object + " && printf successor > " + object,
         }) {
        WriteFile(victim / "file", "mine");
        // Makes the object anew in each turn, since the turn before ended by removing it.
        const SharedObjectFile opened = OpenSharedObject("object", GENERIC_READ, Creation::OpenOrCreate);
        RunUnix(swap);
        const auto before = FilesBelow(victim);
        const auto successor = ReadFile(InterprocessFolder() / "object");
        EXPECT_FALSE(RemoveSharedObject(SharedFolder(), opened.handle.get(), "object")) << swap;
        EXPECT_EQ(FilesBelow(victim), before) << swap;
        EXPECT_EQ(ReadFile(InterprocessFolder() / "object"), successor) << swap;
        RunUnix("rm " + object + " && rm -r " + UnixName(victim) + "/*");
    }
    const std::string line = "4 " + InterprocessFolder().generic_string() +
                             "/object is no longer the file that was opened: it is left as it is\n";
    // Each of the three swaps gives one refusal.
    EXPECT_EQ(logger->Text(), line + line + line);
}

TEST_F(SharedMemory, AHolderLeavesItsFileAloneOnceItHasBeenMovedAwayAndLinkedTo) {
    const fs::path moved = ScratchFolder() / "moved";
    HeldLock held = segment.Lock();
    RunUnix("mv " + UnixName(lockFile) + " " + UnixName(moved) + " && ln -s " + UnixName(moved) + " " +
            UnixName(lockFile));
    held.RemoveAndUnlock();
    // The release reaches the file through the hold, wherever it now lies, but the file is not
    // deleted through the link.
    EXPECT_EQ(ReadFile(moved), kFreeLock);
}

TEST_F(SharedMemory, ProcessesThatRaceToReplaceALinkNeverHoldTheLockTogether) {
    constexpr int kRacers = 4;
    fs::create_directories(InterprocessFolder());
    const fs::path raceLock = InterprocessFolder() / "race.lock";
    // The process id keeps test programs that run at the same time from sharing these named
    // objects.
    const std::wstring gate = L"race-" + std::to_wstring(GetCurrentProcessId());
    for (int round = 0; round < 10; ++round) {
        MakeLink(raceLock, ScratchFolder() / "nowhere");
        const UniqueHandle ready{CreateSemaphoreW(nullptr, 0, kRacers, (gate + L".ready").c_str())};
        // The event is reset by hand, so a single signal lets all racers go. One that reset itself
        // would free them one by one.
        const UniqueHandle go{CreateEventW(nullptr, TRUE, FALSE, (gate + L".go").c_str())};
        std::vector<Process> racers;
        for (int i = 0; i < kRacers; ++i) {
            racers.emplace_back(BinFolder() / "test_child.exe",
                                L"race " + gate + L" " + (ScratchFolder() / "inside").wstring());
        }
        // One wait for each racer, so none is still starting when the race begins.
        for (int i = 0; i < kRacers; ++i) ASSERT_EQ(WaitForSingleObject(ready.get(), 60'000), WAIT_OBJECT_0);
        SetEvent(go.get());
        for (const Process& racer : racers) EXPECT_EQ(racer.Wait(), 0u) << "round " << round;
        fs::remove(raceLock);
    }
}

TEST_F(SharedMemory, ASlowHolderReleasesItsOwnLockAndNotTheReplacement) {
    HeldLock slow = segment.Lock();
    // Waits 100ms in vain and then puts a new file in place of the one that `slow` still holds.
    const HeldLock replacement = segment.Lock();
    ASSERT_TRUE(replacement);
    slow.RemoveAndUnlock();
    // A removal by name alone would have taken the replacement away from its holder.
    EXPECT_EQ(ReadFile(lockFile), kHeldLock);
}

TEST_F(SharedMemory, OfWaitersThatGiveUpTogetherOnlyOneGetsTheReplacement) {
    constexpr int kWaiters = 8;
    for (int round = 0; round < 30; ++round) {
        WriteFile(lockFile, kHeldLock);
        Meeting together(kWaiters);
        std::vector<std::future<HeldLock>> waiters;
        for (int i = 0; i < kWaiters; ++i) {
            waiters.push_back(std::async(std::launch::async, [&] {
                NamedLock lock("segment.lock", NamedLock::Access::Unrestricted);
                // The attempt fails, but its result still knows the file on which it failed, and
                // that is the file removed below.
                const HeldLock inVain = lock.TryLockUntil(UtcTimeAfter(0ms));
                // All eight must have failed on the old file before anyone removes it. A latecomer
                // would otherwise meet the replacement.
                together.ArriveAndWait();
                // True for each waiter, though just one can be the first to remove the file.
                EXPECT_TRUE(inVain.RemoveAbandoned());
                return lock.TryLockUntil(UtcTimeAfter(0ms));
            }));
        }
        // The holds are collected and kept. Were one dropped early, a slower waiter could get the
        // same lock, and two would be counted.
        std::vector<HeldLock> outcomes;
        for (auto& waiter : waiters) outcomes.push_back(waiter.get());
        ASSERT_EQ(std::ranges::count_if(outcomes, [](const HeldLock& held) { return bool{held}; }), 1);
    }
    // Each was still mapped when it was removed.
    EXPECT_THAT(std::vector<fs::path>(fs::directory_iterator(InterprocessFolder()), {}),
                testing::ElementsAre(lockFile));
}

TEST_F(SharedMemory, ADeadlineThatHasPassedLeavesOneAttemptOnTheFileThatHasTheName) {
    segment.Lock().Unlock();
    // The segment has already used this file, which now has no name. Locking it again would
    // exclude nobody.
    ASSERT_TRUE(RemoveSharedObject("segment.lock"));
    // The deadline passed a second ago, yet one attempt is made, and on a new file.
    const HeldLock held = segment.TryLockUntil(UtcTimeAfter(-1s));
    EXPECT_TRUE(held);
    EXPECT_EQ(ReadFile(lockFile), kHeldLock);
}

TEST_F(SharedMemory, AProcessThatEndsFreesTheLocksThatItHoldsAndNoOthers) {
    // Locks released long ago must not disturb the freeing of the one that is still held.
    for (int i = 0; i < 20; ++i) segment.Lock().Unlock();
    HeldLock held = segment.Lock();
    HeldLock::UnlockAllForProcessExit();
    EXPECT_EQ(ReadFile(lockFile), kFreeLock);

    held = {};
    segment.Lock().Detach();  // As if another process held it.
    HeldLock::UnlockAllForProcessExit();
    EXPECT_EQ(ReadFile(lockFile), kHeldLock);
}

TEST_F(SharedMemory, LockFileWhoseCreatorDiedIsFinished) {
    // What a creator may leave behind: nothing, a few bytes, or the full length without the 2 that
    // marks a finished lock.
    for (const std::string& remains : {""s, "\0\0"s, Padded("", 12), Padded("\1", 12)}) {
        WriteFile(lockFile, remains);
        NamedLock lock("segment.lock", NamedLock::Access::Unrestricted);
        const HeldLock held = lock.TryLockUntil(UtcTimeAfter(10ms));
        EXPECT_EQ(ReadFile(lockFile), kHeldLock);
    }
}

TEST_F(SharedMemory, NothingIsLockedWhenTheFolderCannotBeCreated) {
    WriteFile(InterprocessFolder().parent_path(), "a file in the way");
    EXPECT_FALSE(segment.Lock());
}

TEST_F(SharedMemory, RecordsArePaddedAndTerminatedAndReadUnderTheLock) {
    // Four bytes, the count 3, then each record as its length and its bytes: 3, 8 (octal 10) and
    // 0. The literal is split before the digits because "\0" followed by "12" would be read as one
    // octal escape.
    WriteFile(file, Padded("mark\3\0\0\0"
                           "\3\0\0\0abc"
                           "\10\0\0\0"
                           "12345678"
                           "\0\0\0\0"s,
                           64));
    Reader reader(segment);
    ASSERT_EQ(reader.ReadAll(items, status), 3);
    EXPECT_EQ(status, 15);
    // The literal's own terminator is the eighth byte.
    EXPECT_THAT(items[0].Buffer(), testing::ElementsAreArray("abc\0\0\0\0"));
    // Eight characters leave no room for the terminator in a char[8], so the last one is cut off.
    EXPECT_THAT(items[1].Buffer(), testing::ElementsAreArray("1234567"));
    // The lock outlasts the reading and is released by Close.
    EXPECT_EQ(ReadFile(lockFile), kHeldLock);
    reader.Close();
    EXPECT_EQ(ReadFile(lockFile), kFreeLock);
}

TEST_F(SharedMemory, ASegmentIsOpenedBeforeTheLockUnlessItIsStillBeingMade) {
    const auto logger = std::make_shared<RecordingLogger>();
    SharedMemorySegment watched("segment", 4096, logger);
    // No file, an empty one and one too short for a count and a length. Each time the block is
    // written just before the lock is taken, so the reader has to look at the file again once it
    // has the lock.
    for (const std::optional<size_t> size : {std::optional<size_t>(), {0}, {8}}) {
        if (size) WriteFile(file, Padded("", *size));
        logger->On("Before shared memory lock", [&] { WriteFile(file, RecordBlock({"abc"}, 4096)); });
        EXPECT_EQ(Reader(watched).ReadAll(items, status), 1);
    }

    logger->On("Before shared memory lock", [&] {
        // Asking for sole access fails if anyone has the file open, which shows that the segment
        // was opened before the lock.
        const UniqueHandle alone{
            NullIfInvalid(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))};
        EXPECT_FALSE(alone);
    });
    EXPECT_EQ(Reader(watched).ReadAll(items, status), 1);
}

TEST_F(SharedMemory, DamagedBlocksGiveNoRecords) {
    // Four bytes, the count and the first record's length make 12 bytes, and the rest up to
    // `total` is padding.
    const auto block = [](int count, int size, size_t total) {
        return Padded(LittleEndian(0, 4) + LittleEndian(count, 4) + LittleEndian(size, 4), total);
    };
    // With 4096 - 16 the first record ends at 12 + 4080 = 4092. The four bytes left are already
    // too few for a second record, as is the one byte left by 4096 - 13. A record of 4096 - 12
    // would end exactly at the end of the block and is refused too. INT_MAX as a length would
    // overflow a 32-bit offset if simply added, and a negative count is read as no records.
    for (const auto& [bytes, expected] : std::vector<std::pair<std::string, int>>{
             {"", 2},
             {"short", 6},
             {block(-1, 0, 64), 15},
             {block(1, 0, 10), 9},
             {block(2, 4096 - 16, 4096), 9},
             {block(2, 4096 - 13, 4096), 9},
             {block(INT_MAX, 0, 4096), 9},
             {block(1, 4096 - 12, 4096), 10},
             {block(1, INT_MAX, 4096), 10},
             {block(1, -4, 4096), 11},
         }) {
        WriteFile(file, bytes);
        EXPECT_EQ(Reader(segment).ReadAll(items, status), 0);
        EXPECT_EQ(status, expected);
        // Even a first record that was sound is not handed out when a later one is damaged.
        EXPECT_TRUE(items.empty());
    }
}

TEST_F(SharedMemory, OnlyTheCreatingModeMakesOrGrowsASegment) {
    // Despite its name, the first of these modes creates nothing. Both release the lock again
    // after failing.
    for (const auto mode : {Reader::OpenOrCreateReadOnly, Reader::OpenReadWrite}) {
        Reader reader(segment, mode);
        EXPECT_FALSE(reader.Open());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadFile(lockFile), kFreeLock);
    }
    EXPECT_TRUE(Reader(segment, Reader::OpenOrCreateReadWrite).Open());
    EXPECT_EQ(ReadFile(file), Padded("", 4096));

    WriteFile(file, RecordBlock({"abc"}, 32));
    EXPECT_TRUE(Reader(segment, Reader::OpenOrCreateReadWrite).Open());
    // The file grows from 32 to 4096 bytes: the record stays and zeros follow.
    EXPECT_EQ(ReadFile(file), RecordBlock({"abc"}, 4096));
}

TEST_F(SharedMemory, TheCreatingModeReplacesALinkAtTheSegmentsName) {
    const fs::path victim = ScratchFolder() / "victim";
    WriteFile(victim / "short", "mine");
    const auto before = FilesBelow(victim);
    fs::create_directories(InterprocessFolder());
    for (const fs::path& target : {victim / "short", victim / "absent"}) {
        MakeLink(file, target);
        EXPECT_TRUE(Reader(segment, Reader::OpenOrCreateReadWrite).Open()) << target;
        EXPECT_EQ(ReadFile(file), Padded("", 4096));
        // Nothing was written through the link, nor was its absent target created.
        EXPECT_EQ(FilesBelow(victim), before);
        fs::remove(file);
    }
}

}  // namespace
}  // namespace Testing
