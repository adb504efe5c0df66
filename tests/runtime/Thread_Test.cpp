#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/Thread.h"

namespace {
std::atomic<int> g_nice{-100};
std::atomic<bool> g_sawMainMark{true};

int32_t RecordNice(Thread* t)
{
    g_nice = getpriority(PRIO_PROCESS, (id_t)gettid());
    g_sawMainMark = Thread_IsMarkedMain();
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(t->m_userData));
}
}  // namespace

TEST(Thread, PrioritiesAndTheMainMark)
{
    Thread::SetTlsValue(Thread_AllocMainThreadSlot(), 1);
    const int base = getpriority(PRIO_PROCESS, (id_t)gettid());
    struct Case {
        int priority;
        bool lowered;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        Thread t;
        ASSERT_TRUE(t.Start(RecordNice, reinterpret_cast<void*>(intptr_t{7}), "test", c.priority)) << c.priority;
        t.Join();
        EXPECT_FALSE(t.m_running);
        EXPECT_EQ(t.m_result, 7);
        EXPECT_FALSE(g_sawMainMark) << "a thread clears the main-thread mark for itself";
        if (c.lowered) EXPECT_GT(g_nice.load(), base) << c.priority;
        else EXPECT_EQ(g_nice.load(), base) << c.priority;
    }
    EXPECT_TRUE(Thread_IsMarkedMain());
}

TEST(Thread, StopRequestIsSeenByTheLoop)
{
    Thread t;
    ASSERT_TRUE(t.Start(
        [](Thread* self) -> int32_t {
            int32_t turns = 0;
            while (!self->StopRequested()) ++turns;
            return turns >= 0 ? 1 : 0;
        },
        nullptr, "loop", 1));
    t.RequestStopAndJoin();
    EXPECT_EQ(t.m_result, 1);
}
