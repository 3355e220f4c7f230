#include <thread>

#include "stdutil/StdSafeQueue.h"
#include "stdutil/StdSafeVector.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;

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

TEST(StdSafeVector, RemovesOnlyTheFirstEqualElement) {
    StdSafeVector<int> vector;
    for (const int item : {1, 2, 1}) vector.Add(item);
    vector.Remove(5);
    vector.Remove(1);
    EXPECT_THAT(vector.Copy(), testing::ElementsAre(2, 1));
}

}  // namespace
}  // namespace Testing
