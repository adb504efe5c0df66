// Sockets on loopback: the framed and raw stream reader through the per-step
// poll, connects waiting and not, datagrams, broadcasts and the
// "-networkdebug" dumps.
#include "Network_Support.h"

#include "runtime/Runner_Settings.h"

using namespace nettest;

namespace {

// An engine TCP socket connected (raw) to a bare listener, and the bare end.
struct StreamPair {
    BareListener listener;
    int32_t id = -1;
    SocketHandle peer = -1;
    StreamPair()
    {
        id = int32_t(Call("network_create_socket", {Num(0)}));
        EXPECT_EQ(Call("network_connect_raw", {Num(id), Text("127.0.0.1"), Num(listener.port)}), 0);
        peer = listener.Accept();
        EXPECT_GE(peer, 0);
    }
    ~StreamPair() { Sock_ShutdownClose(peer); }
};

TEST_F(NetworkTest, FramedReaderAssemblesSplitGroupedLargeAndEmptyPackets)
{
    StreamPair pair;
    const std::string hello = Framed("hello");
    // Split over steps: nothing until the last byte is there.
    SendAll(pair.peer, hello.substr(0, 14));
    ProcessSteps(5);
    EXPECT_TRUE(Events().empty());
    SendAll(pair.peer, hello.substr(14));
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    ASSERT_EQ(Events().size(), 1u);
    const NetEvent& e = Events()[0];
    EXPECT_EQ(SortedKeys(e), (std::vector<std::string>{"buffer", "id", "ip", "port", "size", "type"}));
    EXPECT_EQ(e.N("type"), 3);
    EXPECT_EQ(e.N("id"), pair.id);
    EXPECT_EQ(e.N("size"), 5);  // the header is not counted
    EXPECT_EQ(e.payload, "hello");
    EXPECT_EQ(e.texts.at("ip"), "127.0.0.1");
    EXPECT_EQ(e.N("port"), pair.listener.port);
    // The buffer lives only during the event.
    EXPECT_EQ(Buffer_Get(int32_t(e.N("buffer"))), nullptr);

    // Several in one step, one of them empty, delivered one by one in order.
    Events().clear();
    SendAll(pair.peer, Framed("abc") + Framed("") + Framed("wxyz"));
    ASSERT_TRUE(ProcessUntil([] { return Events().size() >= 3; }));
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].payload, "abc");
    EXPECT_EQ(Events()[1].N("size"), 0);
    EXPECT_EQ(Events()[1].payload, "");
    EXPECT_EQ(Events()[2].payload, "wxyz");

    // Larger than the 64 KiB receive buffer: one event with every byte.
    Events().clear();
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 23);
    std::thread sender([&] { SendAll(pair.peer, Framed(big)); });
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    sender.join();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].N("size"), 200000);
    EXPECT_TRUE(Events()[0].payload == big);
}

TEST_F(NetworkTest, StreamWithoutHeaderIsDeliveredRawAndHugeHeadersAreRaw)
{
    StreamPair pair;
    SendAll(pair.peer, "plain text, no header");
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].payload, "plain text, no header");
    EXPECT_EQ(Events()[0].N("size"), 21);

    // A header announcing 3 GiB is raw data at once: no wait, no allocation;
    // the delivery then cuts the announced payload to what arrived.
    Events().clear();
    std::string huge = Framed("xy");
    Network_WriteWord(reinterpret_cast<uint8_t*>(&huge[8]), 0xC0000000u);
    SendAll(pair.peer, huge);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].N("size"), 2);
    EXPECT_EQ(Events()[0].payload, "xy");
    EXPECT_EQ(Network_Slot(pair.id)->socket->Capacity(), kSocketBufferSize);
}

TEST_F(NetworkTest, RefusedConnectsFailInBothModes)
{
    const int port = FreePort();
    const int32_t waiting = int32_t(Call("network_create_socket", {Num(0)}));
    EXPECT_EQ(Call("network_connect_raw", {Num(waiting), Text("127.0.0.1"), Num(port)}), -1);
    EXPECT_EQ(Network_Slot(waiting)->socket->m_handle, -1);
    EXPECT_EQ(g_NetworkLayer.status, -1);

    Call("network_set_config", {Num(1), Num(1)});
    const int32_t pending = int32_t(Call("network_create_socket", {Num(0)}));
    EXPECT_EQ(Call("network_connect_raw", {Num(pending), Text("127.0.0.1"), Num(port)}), 0);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    const NetEvent& e = Events()[0];
    EXPECT_EQ(SortedKeys(e), (std::vector<std::string>{"id", "ip", "port", "socket", "succeeded", "type"}));
    EXPECT_EQ(e.N("type"), 4);
    EXPECT_EQ(e.N("socket"), pending);
    EXPECT_EQ(e.N("succeeded"), 0);
    EXPECT_EQ(e.N("port"), port);
    EXPECT_FALSE(Network_Slot(pending)->socket->m_connectPending);

    // The same socket connects again with a new handle.
    BareListener listener;
    EXPECT_EQ(Call("network_connect_raw", {Num(pending), Text("localhost"), Num(listener.port)}), 0);
    Events().clear();
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("succeeded"), 1);
    EXPECT_GE(Network_Slot(pending)->socket->m_handle, 0);
}

TEST_F(NetworkTest, PendingConnectTimesOutOnTheClock)
{
    UseFakeClock();
    BareListener listener;
    Call("network_set_config", {Num(1), Num(1)});
    Call("network_set_config", {Num(0), Num(2000)});
    const int32_t id = int32_t(Call("network_create_socket", {Num(0)}));
    ASSERT_EQ(Call("network_connect_raw", {Num(id), Text("127.0.0.1"), Num(listener.port)}), 0);
    // A listening handle is never writable: the connect stays pending until
    // the time-out passes on the clock.
    trSocket* s = Network_Slot(id)->socket;
    Sock_ShutdownClose(s->m_handle);
    s->m_handle = Sock_CreateTcp();
    Sock_Bind(s->m_handle, kLoopback, 0);
    Sock_Listen(s->m_handle, 1);
    FakeNow() += 1999 * 1000;
    Network_Process();
    EXPECT_TRUE(Events().empty());
    FakeNow() += 2 * 1000;
    Network_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].N("succeeded"), 0);
    EXPECT_EQ(s->m_handle, -1);
}

TEST_F(NetworkTest, DatagramsCarryTheSenderAndFramingIsCutToWhatArrived)
{
    const int port = FreePort(true);
    const int32_t id = int32_t(Call("network_create_socket_ext", {Num(1), Num(port)}));
    ASSERT_GE(id, 0);
    const SocketHandle peer = Sock_CreateUdp();
    Sock_Bind(peer, kLoopback, 0);
    const int peerPort = Sock_LocalPort(peer);
    std::string lying = Framed("abcd");
    Network_WriteWord(reinterpret_cast<uint8_t*>(&lying[8]), 1000);
    for (const std::string& d : {Framed("framed"), std::string("raw datagram"), lying})
        Sock_SendTo(peer, d.data(), int(d.size()), kLoopback, port);
    ASSERT_TRUE(ProcessUntil([] { return Events().size() >= 3; }));
    EXPECT_EQ(Events()[0].payload, "framed");
    EXPECT_EQ(Events()[1].payload, "raw datagram");
    EXPECT_EQ(Events()[2].payload, "abcd");
    EXPECT_EQ(Events()[2].N("size"), 4);
    EXPECT_EQ(Events()[0].N("port"), peerPort);
    EXPECT_EQ(Events()[0].texts.at("ip"), "127.0.0.1");

    // Sends back: framed adds the header to the count, raw does not.
    const int32_t buffer = BufferOf("pong");
    EXPECT_EQ(Call("network_send_udp", {Num(id), Text("127.0.0.1"), Num(peerPort), Num(buffer), Num(4)}), 16);
    EXPECT_EQ(Call("network_send_udp_raw", {Num(id), Text("127.0.0.1"), Num(peerPort), Num(buffer), Num(99)}), 4);
    char got[64];
    ASSERT_EQ(Sock_Wait(peer, true, false, 2000), 1);
    EXPECT_EQ(Sock_RecvFrom(peer, got, sizeof got, nullptr, nullptr), 16);
    EXPECT_EQ(std::string(got + 12, 4), "pong");
    ASSERT_EQ(Sock_Wait(peer, true, false, 2000), 1);
    EXPECT_EQ(Sock_RecvFrom(peer, got, sizeof got, nullptr, nullptr), 4);
    Buffer_Free(buffer);
    Sock_ShutdownClose(peer);
}

TEST_F(NetworkTest, BroadcastGoesToTheBroadcastDestination)
{
    Network_SetBroadcastAddress(kLoopback);
    const SocketHandle peer = Sock_CreateUdp();
    Sock_Bind(peer, kLoopback, 0);
    const int32_t id = int32_t(Call("network_create_socket", {Num(1)}));
    const int32_t buffer = BufferOf("anyone there?");
    EXPECT_EQ(Call("network_send_broadcast", {Num(id), Num(Sock_LocalPort(peer)), Num(buffer), Num(13)}), 13);
    char got[64] = {};
    ASSERT_EQ(Sock_Wait(peer, true, false, 2000), 1);
    EXPECT_EQ(Sock_RecvFrom(peer, got, sizeof got, nullptr, nullptr), 13);
    EXPECT_STREQ(got, "anyone there?");
    EXPECT_EQ(Call("network_send_broadcast", {Num(id), Num(1), Num(9999), Num(1)}), -1);
    EXPECT_TRUE(ErrorReported("Illegal Buffer ID"));
    Buffer_Free(buffer);
    Sock_ShutdownClose(peer);
}

TEST_F(NetworkTest, NetworkDebugDumpsWhatIsSentAndReceived)
{
    StreamPair pair;
    TErrStreamConsole capture;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &capture;
    g_CommandLine.networkDebug = true;
    const int32_t buffer = BufferOf("Hi!");
    EXPECT_EQ(Call("network_send_packet", {Num(pair.id), Num(buffer), Num(3)}), 15);
    SendAll(pair.peer, "OK");
    ProcessUntil([] { return !Events().empty(); });
    g_CommandLine.networkDebug = false;
    g_DebugConsole = saved;
    Buffer_Free(buffer);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("WRI : 00000000 ::  48 69 21\t H i .\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RCV : 00000000 ::  4f 4b\t O K\n"), std::string::npos) << text;
    EXPECT_EQ(ReceiveFor(pair.peer, 200), Framed("Hi!"));
}

TEST_F(NetworkTest, DestroyingASocketInsideItsOwnEventStopsItsReading)
{
    StreamPair pair;
    OnEvent() = [&](const NetEvent& e) { Call("network_destroy", {Num(e.N("id"))}); };
    SendAll(pair.peer, Framed("one") + Framed("two"));
    ProcessUntil([] { return !Events().empty(); });
    ProcessSteps(3);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_FALSE(Network_Slot(pair.id)->inUse);
    // The peer sees the connection go.
    EXPECT_EQ(ReceiveFor(pair.peer, 300), "");
}

}  // namespace

// The per-step poll reads a socket whose slot lies above freed ones, and
// the slots freed by a shutdown are taken and read again from the first.
TEST_F(NetworkTest, SocketsAreReadInWhicheverSlotTheyHold)
{
    std::vector<double> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(Call("network_create_socket", {Num(0)}));
    {
        StreamPair high;
        EXPECT_EQ(high.id, 3);
        for (double id : idle) Call("network_destroy", {Num(id)});
        SendAll(high.peer, Framed("up"));
        ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
        EXPECT_EQ(Events()[0].N("id"), 3);
        EXPECT_EQ(Events()[0].payload, "up");
    }
    Network_Shutdown();
    Events().clear();
    StreamPair low;
    EXPECT_EQ(low.id, 0);
    SendAll(low.peer, Framed("down"));
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("id"), 0);
    EXPECT_EQ(Events()[0].payload, "down");
}
