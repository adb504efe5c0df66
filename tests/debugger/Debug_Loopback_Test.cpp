// The debugger client over a real loopback connection: the greeting and its
// answer, a request and its reply, pause and quit then disconnect.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Debug_Client.h"
#include "net/Debug_Link.h"
#include "net/Debug_State.h"
#include "net/Debug_Thread.h"
#include "net/Net_Hooks.h"
#include "runtime/Error_Report.h"
#include "net/Network_Address.h"
#include "net/Network_Main.h"
#include "net/Network_Server.h"
#include "platform/Platform_Sockets.h"
#include "platform/Platform_Time.h"
#include "net/Network_Builtins.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"
#include "support/Console_Recorder.h"

using dbgclient::Reply;
using dbgclient::Request;

namespace {
constexpr uint32_t kLoopback = 0x7F000001;

class DebugLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        Network_ResetLayer();
        Debug_CloseRemoteInterface();
        ASSERT_EQ(Debug_OpenRemoteInterface(0), 0);
        port = Debug_RemotePort();
        ASSERT_GT(port, 0);
    }
    void TearDown() override
    {
        if (peer >= 0) Sock_ShutdownClose(peer);
        Debug_CloseRemoteInterface();
        Network_ResetLayer();
    }
    // Ticks the link until `n` bytes arrived at the peer (or two seconds passed).
    std::vector<uint8_t> Receive(size_t n)
    {
        std::vector<uint8_t> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            Debug_Tick();
            if (Sock_Wait(peer, true, false, 5) <= 0) continue;
            uint8_t buf[4096];
            const int r = Sock_Recv(peer, buf, int(std::min(sizeof buf, n - got.size())));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }
    void SendBytes(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(Sock_Send(peer, bytes.data(), int(bytes.size())), int(bytes.size()));
    }
    // Connects, reads the greeting, answers it, reads the server's reply.
    void Greet()
    {
        peer = Sock_CreateTcp();
        ASSERT_EQ(Sock_Connect(peer, kLoopback, port), 0);
        const std::vector<uint8_t> greeting = Receive(kServerGreetingSize);
        ASSERT_EQ(std::string(greeting.begin(), greeting.end()), std::string(kServerGreeting, kServerGreetingSize));
        Request answer(0);
        answer.bytes.clear();
        answer.U32(kHandshakeAnswerA).U32(kHandshakeAnswerB).U32(kHandshakeAnswerSize).U32(0);
        SendBytes(answer.bytes);
        Reply reply(Receive(kHandshakeReplySize));
        EXPECT_EQ(reply.U32(), kHandshakeReplyC);
        EXPECT_EQ(reply.U32(), kHandshakeReplyD);
        EXPECT_EQ(reply.U32(), uint32_t(kHandshakeReplySize));
    }
    int port = -1;
    SocketHandle peer = -1;
};

TEST_F(DebugLoopback, TheServerListensOn127001Only)
{
    // Every 127/8 address reaches the loopback device: a server bound to all
    // interfaces would accept on 127.0.0.2 too.
    const SocketHandle other = Sock_CreateTcp();
    EXPECT_NE(Sock_Connect(other, 0x7F000002, port), 0);
    Sock_ShutdownClose(other);
    const SocketHandle own = Sock_CreateTcp();
    EXPECT_EQ(Sock_Connect(own, kLoopback, port), 0);
    Sock_ShutdownClose(own);
}

TEST_F(DebugLoopback, GreetingThenAStatusRequestGetsItsReply)
{
    ConsoleRecorder main(&g_MainConsole);
    Greet();
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_EQ(main.Count("Debugger connected\n"), 1);
    SendBytes(Request(1).U32(0x1234).U32(0).Done());
    std::vector<uint8_t> head = Receive(8);
    ASSERT_EQ(head.size(), 8u);
    Reply h(head);
    EXPECT_EQ(h.U32(), dbgclient::kMagic);
    const uint32_t total = h.U32();
    std::vector<uint8_t> rest = Receive(total - 8);
    head.insert(head.end(), rest.begin(), rest.end());
    ASSERT_EQ(head.size(), total);
    Reply r(head, 8);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 0x1234u);
}

TEST_F(DebugLoopback, QuitThenDisconnectKillsTheServerAtTheNextTick)
{
    ConsoleRecorder main(&g_MainConsole);
    Greet();
    SendBytes(Request(3).Done());
    SendBytes(Request(20).Done());
    for (int i = 0; i < 50 && !Debug_State().quit; ++i) {
        Debug_Tick();
        Sock_Wait(peer, true, false, 5);
    }
    ASSERT_TRUE(Debug_State().quit);
    EXPECT_TRUE(Debug_State().paused);
    Debug_Tick();
    EXPECT_NE(Debug_State().server, nullptr);  // still connected: the server stays
    Sock_ShutdownClose(peer);
    peer = -1;
    for (int i = 0; i < 100 && Debug_State().server; ++i) {
        Debug_Tick();
        Time_SleepMs(5);
    }
    EXPECT_EQ(Debug_State().server, nullptr);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(Debug_State().paused);  // the client leaving resumes the game
    EXPECT_EQ(main.Count("Debugger disconnected\n"), 1);
    EXPECT_EQ(main.Count("Killing debug server\n"), 1);
}
TEST_F(DebugLoopback, TheDebuggerThreadAnswersWhileTheMainThreadIsBlocked)
{
    Greet();
    Debug_StartThread();
    EXPECT_TRUE(Debug_ThreadRunning());
    Debug_StartThread();  // a second start keeps the one thread
    SendBytes(Request(1).U32(0x77).U32(0).Done());
    // No tick from here: only the thread can answer.
    std::vector<uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.size() < 20 && std::chrono::steady_clock::now() < end) {
        if (Sock_Wait(peer, true, false, 20) <= 0) continue;
        uint8_t buf[256];
        const int r = Sock_Recv(peer, buf, sizeof buf);
        if (r <= 0) break;
        got.insert(got.end(), buf, buf + r);
    }
    Debug_StopThread();
    EXPECT_FALSE(Debug_ThreadRunning());
    ASSERT_GE(got.size(), 20u);
    Reply r(got, 8);
    EXPECT_EQ(r.U32(), 1u);
    r.U32();
    EXPECT_EQ(r.U32(), 0x77u);
}
TEST_F(DebugLoopback, ARunTimeErrorPausesForTheDebuggerInsteadOfTheDialog)
{
    Net_InstallHooks();
    Greet();
    bool pausedWhileWaiting = false;
    std::thread debugger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pausedWhileWaiting = Debug_State().paused && g_DebugErrorText != nullptr;
        SendBytes(Request(4).Done());
    });
    // Blocks in the pause loop until the debugger resumes; no abort, no dialog.
    EXPECT_FALSE(Error_ShowDialog("boom", true));
    debugger.join();
    EXPECT_TRUE(pausedWhileWaiting);
    EXPECT_FALSE(Debug_State().paused);
    EXPECT_EQ(g_DebugErrorText, nullptr);
}

TEST_F(DebugLoopback, TheAnnounceSendsOnePingPerHalfSecondUntilADebuggerAnswers)
{
    ConsoleRecorder main(&g_MainConsole);
    ConsoleRecorder debug(&g_DebugConsole);
    int32_t id = -1;
    if (!Function_Find("network_create_socket", &id)) Network_RegisterBuiltins();
    RValue made = builtincall::CallNumbers("network_create_socket", {1});  // UDP
    const int32_t slot = int32_t(made.val);
    ASSERT_GE(slot, 0);
    const SocketHandle listener = Sock_CreateUdp();
    ASSERT_EQ(Sock_Bind(listener, kLoopback, 0), 0);
    DebugLinkState& st = Debug_State();
    st.ping = true;
    st.pingSlot = slot;
    st.pingAddress = "127.0.0.1";
    st.pingPort = Sock_LocalPort(listener);

    Debug_Tick();
    Debug_Tick();  // within half a second: no second ping
    std::vector<std::string> got;
    while (Sock_Wait(listener, true, false, 200) > 0) {
        char buf[64];
        uint32_t from = 0;
        int fromPort = 0;
        const int n = Sock_RecvFrom(listener, buf, sizeof buf, &from, &fromPort);
        if (n <= 0) break;
        got.emplace_back(buf, size_t(n));
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("LDS:Ping"), std::string::npos);
    EXPECT_EQ(main.Count("PingIP 127.0.0.1 Port:" + std::to_string(st.pingPort) + "\n"), 1);
    EXPECT_EQ(debug.Count("---sent= "), 1);

    // The debugger's answer to the greeting ends the announce and frees its slot.
    Greet();
    EXPECT_FALSE(st.ping);
    EXPECT_EQ(st.pingSlot, -1);
    EXPECT_EQ(main.Count("DebuggerDestroyIPSocket " + std::to_string(slot) + "\n"), 1);
    EXPECT_EQ(Network_Slot(slot) ? Network_Slot(slot)->inUse : true, false);
    Sock_ShutdownClose(listener);
}
}  // namespace
