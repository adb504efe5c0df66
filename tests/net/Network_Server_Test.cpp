// The server on loopback: the greeting and both client handshakes, refusal
// beyond the limit, raw and datagram servers, departures and their events.
#include "Network_Support.h"

using namespace nettest;

namespace {

struct Server {
    int port = FreePort();
    int32_t id = -1;
    Server(bool raw, int maxClients, int kind = 0)
    {
        id = int32_t(Call(raw ? "network_create_server_raw" : "network_create_server", {Num(kind), Num(port), Num(maxClients)}));
    }
};

std::string Answer()
{
    std::string a(16, '\0');
    Network_WriteWord(reinterpret_cast<uint8_t*>(&a[0]), kHandshakeAnswerA);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&a[4]), kHandshakeAnswerB);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&a[8]), 16);
    return a;
}

std::string Reply()
{
    std::string r(12, '\0');
    Network_WriteWord(reinterpret_cast<uint8_t*>(&r[0]), kHandshakeReplyC);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&r[4]), kHandshakeReplyD);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&r[8]), 12);
    return r;
}

const std::string kGreeting(kServerGreeting, kServerGreetingSize);

TEST_F(NetworkTest, WaitingHandshakeWithAServerOfTheSameProcess)
{
    Server server(false, 4);
    ASSERT_GE(server.id, 0);
    const int32_t client = int32_t(Call("network_create_socket", {Num(0)}));
    // The waiting connect polls the server, which greets and answers.
    EXPECT_EQ(Call("network_connect", {Num(client), Text("127.0.0.1"), Num(server.port)}), 0);
    ASSERT_EQ(Events().size(), 1u);
    const NetEvent& e = Events()[0];
    EXPECT_EQ(SortedKeys(e), (std::vector<std::string>{"id", "ip", "other_port", "port", "socket", "type"}));
    EXPECT_EQ(e.N("type"), 1);
    EXPECT_EQ(e.N("id"), server.id);
    EXPECT_EQ(e.N("port"), server.port);
    EXPECT_EQ(e.texts.at("ip"), "127.0.0.1");
    const int32_t accepted = int32_t(e.N("socket"));
    EXPECT_TRUE(Network_Slot(accepted)->serverClient);

    // Packets both ways; the server's client events carry the client's slot.
    Events().clear();
    const int32_t buffer = BufferOf("ping");
    EXPECT_EQ(Call("network_send_packet", {Num(client), Num(buffer), Num(4)}), 16);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("id"), accepted);
    EXPECT_EQ(Events()[0].payload, "ping");
    Events().clear();
    EXPECT_EQ(Call("network_send_packet", {Num(accepted), Num(buffer), Num(4)}), 16);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("id"), client);
    Buffer_Free(buffer);

    // The client leaves: the server reports the departure of a connected client.
    Events().clear();
    Call("network_destroy", {Num(client)});
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("type"), 2);
    EXPECT_EQ(Events()[0].N("socket"), accepted);
    EXPECT_FALSE(Network_Slot(accepted)->inUse);
    EXPECT_EQ(Network_Slot(server.id)->server->m_clientCount, 0);
}

TEST_F(NetworkTest, NonBlockingHandshakeAndItsReplyFollowedByData)
{
    Server server(false, 4);
    Call("network_set_config", {Num(1), Num(1)});
    const int32_t client = int32_t(Call("network_create_socket", {Num(0)}));
    EXPECT_EQ(Call("network_connect", {Num(client), Text("127.0.0.1"), Num(server.port)}), 0);
    // The server's connect event, then the client's result; a packet the
    // server sends in its connect event arrives right behind the reply.
    const int32_t buffer = BufferOf("welcome");
    OnEvent() = [&](const NetEvent& e) {
        if (e.N("type") == 1) Call("network_send_packet", {Num(e.N("socket")), Num(buffer), Num(7)});
    };
    ASSERT_TRUE(ProcessUntil([] { return Events().size() >= 3; }));
    EXPECT_EQ(Events()[0].N("type"), 1);
    EXPECT_EQ(Events()[1].N("type"), 4);
    EXPECT_EQ(Events()[1].N("succeeded"), 1);
    EXPECT_EQ(Events()[2].N("type"), 3);
    EXPECT_EQ(Events()[2].N("id"), client);
    EXPECT_EQ(Events()[2].payload, "welcome");
    Buffer_Free(buffer);
}

TEST_F(NetworkTest, BareClientSpeaksTheGreetingAndMaxClientsRefuses)
{
    Server server(false, 1);
    const SocketHandle first = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([&] { return Sock_BytesAvailable(first) >= kServerGreetingSize; }));
    EXPECT_EQ(ReceiveFor(first, 50), kGreeting);
    SendAll(first, Answer());
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(ReceiveFor(first, 100), Reply());

    // Beyond the limit: "LX:BYE" and closed; the first stays.
    const SocketHandle second = BareConnect(server.port);
    ProcessSteps(5);
    EXPECT_EQ(ReceiveFor(second, 300), "LX:BYE");
    EXPECT_EQ(Events().size(), 1u);
    SendAll(first, Framed("still here"));
    ASSERT_TRUE(ProcessUntil([] { return Events().size() == 2; }));
    EXPECT_EQ(Events()[1].payload, "still here");
    Sock_ShutdownClose(first);
    Sock_ShutdownClose(second);
}

TEST_F(NetworkTest, UnansweredAndWrongAnswersLeaveWithoutEvents)
{
    Server server(false, 4);
    const SocketHandle silent = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([&] { return Sock_BytesAvailable(silent) >= kServerGreetingSize; }));
    Sock_ShutdownClose(silent);
    const SocketHandle wrong = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([&] { return Sock_BytesAvailable(wrong) >= kServerGreetingSize; }));
    SendAll(wrong, std::string(16, 'x'));
    ProcessSteps(10);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Network_Slot(server.id)->server->m_clientCount, 0);
    for (int32_t i = 0; i < kNetworkSlots; ++i) EXPECT_EQ(Network_Slot(i)->inUse, i == server.id) << i;
    Sock_ShutdownClose(wrong);
}

TEST_F(NetworkTest, RawServerEventsFromTheFirstByte)
{
    Server server(true, 4);
    const SocketHandle peer = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("type"), 1);
    const int32_t client = int32_t(Events()[0].N("socket"));
    SendAll(peer, "GET / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(ProcessUntil([] { return Events().size() >= 2; }));
    EXPECT_EQ(Events()[1].N("type"), 3);
    EXPECT_EQ(Events()[1].N("id"), client);
    EXPECT_EQ(Events()[1].payload, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(Events()[1].N("port"), server.port);
    Sock_ShutdownClose(peer);
    ASSERT_TRUE(ProcessUntil([] { return Events().size() >= 3; }));
    EXPECT_EQ(Events()[2].N("type"), 2);
    EXPECT_EQ(Events()[2].N("socket"), client);
    EXPECT_EQ(Events()[2].N("other_port"), Events()[0].N("other_port"));
}

TEST_F(NetworkTest, DatagramServerEventsCarryTheServerSlotAndTheSender)
{
    const int port = FreePort(true);
    const int32_t id = int32_t(Call("network_create_server", {Num(1), Num(port), Num(4)}));
    ASSERT_GE(id, 0);
    const SocketHandle peer = Sock_CreateUdp();
    Sock_Bind(peer, kLoopback, 0);
    Sock_SendTo(peer, "datagram", 8, kLoopback, port);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("id"), id);
    EXPECT_EQ(Events()[0].N("port"), Sock_LocalPort(peer));
    EXPECT_EQ(Events()[0].payload, "datagram");
    Sock_ShutdownClose(peer);
}

TEST_F(NetworkTest, WaitingHandshakeAgainstASilentServerGivesUpAfterFiveSeconds)
{
    BareListener listener;  // accepts (backlog) but never greets
    UseFakeClock();
    static int64_t s_start;
    s_start = FakeNow();
    TimingHooks hooks;
    hooks.now = [] { return FakeNow() += 10000; };  // 10 ms per look
    Timing_SetHooks(&hooks);
    const int32_t client = int32_t(Call("network_create_socket", {Num(0)}));
    EXPECT_EQ(Call("network_connect", {Num(client), Text("127.0.0.1"), Num(listener.port)}), -1);
    EXPECT_GT(FakeNow() - s_start, 5000 * 1000);
    EXPECT_LT(FakeNow() - s_start, 6000 * 1000);
    EXPECT_EQ(Network_Slot(client)->socket->m_handle, -1);
}

TEST_F(NetworkTest, StepHandshakeFailsOnAWrongGreetingAndOnSilence)
{
    UseFakeClock();
    BareListener listener;
    Call("network_set_config", {Num(1), Num(1)});
    Call("network_set_config", {Num(0), Num(1000)});
    const int32_t a = int32_t(Call("network_create_socket", {Num(0)}));
    const int32_t b = int32_t(Call("network_create_socket", {Num(0)}));
    Call("network_connect", {Num(a), Text("127.0.0.1"), Num(listener.port)});
    const SocketHandle pa = listener.Accept();
    Call("network_connect", {Num(b), Text("127.0.0.1"), Num(listener.port)});
    const SocketHandle pb = listener.Accept();
    SendAll(pa, std::string("LX:Someone-Else!!", 18));
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].N("id"), a);
    EXPECT_EQ(Events()[0].N("succeeded"), 0);
    ProcessSteps(3);
    EXPECT_EQ(Events().size(), 1u);
    FakeNow() += 1001 * 1000;
    ASSERT_TRUE(ProcessUntil([] { return Events().size() == 2; }));
    EXPECT_EQ(Events()[1].N("id"), b);
    EXPECT_EQ(Events()[1].N("succeeded"), 0);
    Sock_ShutdownClose(pa);
    Sock_ShutdownClose(pb);
}

TEST_F(NetworkTest, DestroyingAServerLeavesItsClientsInTheirSlots)
{
    Server server(true, 4);
    const SocketHandle peer = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    const int32_t client = int32_t(Events()[0].N("socket"));
    Call("network_destroy", {Num(server.id)});
    EXPECT_FALSE(Network_Slot(server.id)->inUse);
    ASSERT_TRUE(Network_Slot(client)->inUse);
    EXPECT_FALSE(Network_Slot(client)->serverClient);
    // Now an independent socket, read by the slot walk.
    SendAll(peer, Framed("after"));
    ASSERT_TRUE(ProcessUntil([] { return Events().size() == 2; }));
    EXPECT_EQ(Events()[1].N("id"), client);
    EXPECT_EQ(Events()[1].payload, "after");
    Call("network_destroy", {Num(client)});
    EXPECT_FALSE(Network_Slot(client)->inUse);
    Sock_ShutdownClose(peer);
}

TEST_F(NetworkTest, ServerDestroyedFromItsOwnConnectEvent)
{
    Server server(true, 4);
    OnEvent() = [&](const NetEvent& e) {
        if (e.N("type") == 1) Call("network_destroy", {Num(e.N("id"))});
    };
    const SocketHandle one = BareConnect(server.port);
    const SocketHandle two = BareConnect(server.port);
    ASSERT_TRUE(ProcessUntil([] { return !Events().empty(); }));
    ProcessSteps(3);
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_FALSE(Network_Slot(server.id)->inUse);
    Sock_ShutdownClose(one);
    Sock_ShutdownClose(two);
}

}  // namespace
