#include <windows.h>

#include <thread>

#include "stdutil/StdSafeQueue.h"
#include "stdutil/StdSafeVector.h"
#include "stdutil/Waiting.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using namespace std::chrono_literals;

// Of all heaps: the C runtime's is not the process heap.
int BusyHeapBlocks() {
    std::vector<HANDLE> heaps(64);
    heaps.resize(std::min<std::size_t>(GetProcessHeaps(heaps.size(), heaps.data()), heaps.size()));
    int busy = 0;
    for (const HANDLE heap : heaps) {
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            busy += entry.wFlags & PROCESS_HEAP_ENTRY_BUSY ? 1 : 0;
        }
        HeapUnlock(heap);
    }
    return busy;
}

// Wine's GetProcessHandleCount always says 0, so we try every value that a handle could have.
int OpenHandles() {
    int open = 0;
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        open += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return open;
}

TEST(StdSafeQueue, KeepsOrderAndGivesUpWhenEmpty) {
    StdSafeQueue<int> queue;
    int item = 7;
    EXPECT_FALSE(queue.WaitAndPop(item, 0));
    EXPECT_FALSE(queue.WaitAndPop(item, 10));
    EXPECT_EQ(item, 7);
    for (const int pushed : {1, 2, 3}) queue.Push(pushed);
    EXPECT_TRUE(queue.TryPop(item) && item == 1);
    EXPECT_TRUE(queue.WaitAndPop(item, 0) && item == 2);
    queue.Clear();
    EXPECT_FALSE(queue.TryPop(item));
}

// The waits have no limit, so one lost wake-up stops the rally.
TEST(StdSafeQueue, LosesNoNotification) {
    StdSafeQueue<int> there, back;
    const auto play = [](StdSafeQueue<int>& from, StdSafeQueue<int>& to) {
        for (int ball = 0; ball < 5000;) {
            if (!from.WaitAndPop(ball, -1)) continue;
            to.Push(ball + 1);
            to.Notify();
        }
    };
    there.Push(0);
    const std::jthread other([&] { play(back, there); });
    play(there, back);
}

// Both come and go with every connection, so their locks must leave nothing behind.
TEST(StdSafeContainers, LeaveNoMemoryBehind) {
    const int before = BusyHeapBlocks();
    for (int i = 0; i < 1000; ++i) {
        StdSafeQueue<int> queue;
        queue.Push(i);
        StdSafeVector<int> vector;
        vector.Add(i);
    }
    EXPECT_LT(BusyHeapBlocks(), before + 100);
}

TEST(StdSafeContainers, LeaveNoHandleOfALockThatWasWaitedFor) {
    const auto waitForTheLock = [] {
        const int before = OpenHandles();
        StdSafeQueue<int> queue;
        auto held = queue.Lock();
        const std::jthread waiter([&] { queue.Size(); });
        // The waiter's thread, and the event on which it waits for the lock.
        EXPECT_TRUE(PollUntil([&] { return OpenHandles() >= before + 2; }, 10s, 1ms));
        held.unlock();
    };
    waitForTheLock();
    const int before = OpenHandles();
    for (int round = 0; round < 5; ++round) waitForTheLock();
    // One more may appear, once in the process: the event of a lock inside the thread runtime, which
    // it makes when two of our threads first meet there.
    EXPECT_LE(OpenHandles(), before + 1);
}

TEST(StdSafeVector, RemovesOnlyTheFirstEqualElement) {
    StdSafeVector<int> vector;
    for (const int item : {1, 2, 1}) vector.Add(item);
    vector.Remove(5);
    vector.Remove(1);
    EXPECT_THAT(vector.Copy(), testing::ElementsAre(2, 1));
}

}  // namespace
}  // namespace Testing
