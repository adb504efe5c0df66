#include <gtest/gtest.h>

#include <thread>

#include "platform/Platform_Events.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_State.h"

TEST(Messages, QuitPostedBeforeAnyWindowEndsTheLoopAtTheNextPump)
{
    Runner_RecordMainThread();
    g_Running = 1;
    g_QuitReceived = false;
    Platform_PostQuit();
    // The pump of another thread does nothing.
    std::thread([] { ProcessMessages(); }).join();
    EXPECT_EQ(g_Running, 1);
    ProcessMessages();
    EXPECT_EQ(g_Running, 0);
    EXPECT_TRUE(g_QuitReceived);
    g_QuitReceived = false;
}
