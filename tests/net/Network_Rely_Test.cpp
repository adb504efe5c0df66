// Reliable UDP between two sockets of the process on loopback, with the clock
// in the test's hand: delivery, acknowledgement, resend and duplicates, and
// damaged or unknown datagrams.
#include "Network_Support.h"

#include "runtime/Crc32.h"

using namespace nettest;

namespace {

class RelyTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        Rely_Reset();
        UseFakeClock();
        m_console.reset(new TErrStreamConsole());
        m_saved = g_DebugConsole;
        g_DebugConsole = m_console.get();
        portA = FreePort(true);
        portB = FreePort(true);
        a = int32_t(Call("network_create_socket_ext", {Num(1), Num(portA)}));
        b = int32_t(Call("network_create_socket_ext", {Num(1), Num(portB)}));
        Call("network_set_config", {Num(2), Num(a)});
        Call("network_set_config", {Num(2), Num(b)});
    }
    void TearDown() override
    {
        g_DebugConsole = m_saved;
        Rely_Reset();
        NetworkTest::TearDown();
    }
    // Lets loopback datagrams arrive, then one poll.
    void Step()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Network_Process();
    }
    std::string Log() const { return m_console->Text(); }

    int portA = 0, portB = 0;
    int32_t a = -1, b = -1;
    std::unique_ptr<TErrStreamConsole> m_console;
    tagIConsole* m_saved = nullptr;
};

std::string Datagram(uint32_t type, uint32_t sequence, const std::string& body)
{
    std::string d(12, '\0');
    Network_WriteWord(reinterpret_cast<uint8_t*>(&d[4]), type);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&d[8]), sequence);
    d += body;
    Network_WriteWord(reinterpret_cast<uint8_t*>(&d[0]), Crc32_Compute(d.data() + 4, d.size() - 4));
    return d;
}

TEST_F(RelyTest, DeliveredOnceAcknowledgedAndResentUntilThen)
{
    const int32_t buffer = BufferOf("reliable!");
    const uint32_t sequence = Rely_NextSequence();
    EXPECT_EQ(Call("network_send_udp", {Num(a), Text("127.0.0.1"), Num(portB), Num(buffer), Num(9)}), 9);
    EXPECT_EQ(Rely_PendingCount(), 1);
    Step();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].N("id"), b);
    EXPECT_EQ(Events()[0].payload, "reliable!");
    EXPECT_EQ(Events()[0].N("port"), portA);

    // After 3.5 s: b flushes its acknowledgement (over 1 s) and a sends the
    // packet again (over 3 s) in the same pass.
    FakeNow() += 3500000;
    Step();
    Step();
    // b got the copy again: dropped as a duplicate, not delivered.
    EXPECT_EQ(Events().size(), 1u);
    char line[96];
    std::snprintf(line, sizeof line, "Already received packet %d from 127.0.0.1:%d\n", int(sequence), portA);
    EXPECT_NE(Log().find(line), std::string::npos) << Log();
    // a's data packet is acknowledged; b's acknowledgement packet is pending.
    EXPECT_EQ(Rely_PendingCount(), 1);
    // What remains pending are the
    // acknowledgement packets, which are acknowledged in turn.
    FakeNow() += 1100000;
    Step();
    Step();
    FakeNow() += 1100000;
    Step();
    Step();
    // Acknowledgements keep flowing about once a second, but the data packet
    // is never sent a third time.
    EXPECT_EQ(Events().size(), 1u);
    Buffer_Free(buffer);
}

TEST_F(RelyTest, DamagedRawAndUnknownDatagramsAreDropped)
{
    const SocketHandle peer = Sock_CreateUdp();
    Sock_Bind(peer, kLoopback, 0);
    std::string damaged = Datagram(1, 77, "payload");
    damaged[14] ^= 0x20;
    std::string unknown = Datagram(9, 78, "x");
    std::string tiny("\x01\x02", 2);
    for (const std::string& d : {damaged, unknown, tiny}) Sock_SendTo(peer, d.data(), int(d.size()), kLoopback, portB);
    // network_send_udp_raw on a reliable socket sends a plain framed-less
    // datagram that the receiver rejects by its CRC.
    const int32_t buffer = BufferOf("plain");
    EXPECT_EQ(Call("network_send_udp_raw", {Num(a), Text("127.0.0.1"), Num(portB), Num(buffer), Num(5)}), 5);
    Step();
    EXPECT_TRUE(Events().empty());
    const std::string log = Log();
    char line[128];
    std::snprintf(line, sizeof line, "RELY: crc on incoming packet from 127.0.0.1:%d does not match, discarding!\n",
                  Sock_LocalPort(peer));
    EXPECT_NE(log.find(line), std::string::npos) << log;
    std::snprintf(line, sizeof line, "RELY: malformed packet from 127.0.0.1:%d (unknown type).  discarding!\n",
                  Sock_LocalPort(peer));
    EXPECT_NE(log.find(line), std::string::npos) << log;
    std::snprintf(line, sizeof line, "RELY: crc on incoming packet from 127.0.0.1:%d does not match", portA);
    EXPECT_NE(log.find(line), std::string::npos) << log;

    // Type 0 is delivered from offset 8 without any bookkeeping.
    const std::string zero = Datagram(0, 0x34333231, "rest");
    Sock_SendTo(peer, zero.data(), int(zero.size()), kLoopback, portB);
    Step();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].payload, "1234rest");
    EXPECT_EQ(Rely_PeerCount(), 0);
    Buffer_Free(buffer);
    Sock_ShutdownClose(peer);
}

TEST_F(RelyTest, AFullRingIsAcknowledgedAtOnceAndOnlyTheSendersEntryGoes)
{
    const SocketHandle peer = Sock_CreateUdp();
    Sock_Bind(peer, kLoopback, 0);
    // 254 packets fill the ring to one place behind its read position.
    for (uint32_t seq = 1; seq <= 254; ++seq) {
        const std::string d = Datagram(1, 1000 + seq, "p");
        Sock_SendTo(peer, d.data(), int(d.size()), kLoopback, portB);
        if (seq % 50 == 0) Step();
    }
    Step();
    EXPECT_EQ(Events().size(), 254u);
    // The acknowledgement came without waiting for the clock.
    ASSERT_EQ(Sock_Wait(peer, true, false, 1000), 1);
    std::string ack(2048, '\0');
    const int n = Sock_RecvFrom(peer, &ack[0], int(ack.size()), nullptr, nullptr);
    ASSERT_EQ(n, 12 + 254 * 4);
    EXPECT_EQ(Network_ReadWord(reinterpret_cast<const uint8_t*>(&ack[4])), 2u);
    EXPECT_EQ(Network_ReadWord(reinterpret_cast<const uint8_t*>(&ack[12])), 1001u);
    EXPECT_EQ(Network_ReadWord(reinterpret_cast<const uint8_t*>(&ack[12 + 253 * 4])), 1254u);

    // An acknowledgement from someone else does not cancel a's pending packet.
    const int32_t buffer = BufferOf("for b");
    const uint32_t sequence = Rely_NextSequence();
    const int pendingBefore = Rely_PendingCount();
    Call("network_send_udp", {Num(a), Text("127.0.0.1"), Num(portB), Num(buffer), Num(5)});
    std::string list(4, '\0');
    Network_WriteWord(reinterpret_cast<uint8_t*>(&list[0]), sequence);
    const std::string forged = Datagram(2, 5000, list);
    Sock_SendTo(peer, forged.data(), int(forged.size()), kLoopback, portA);
    Step();
    EXPECT_EQ(Rely_PendingCount(), pendingBefore + 1);
    Buffer_Free(buffer);
    Sock_ShutdownClose(peer);
}

}  // namespace

namespace {

TEST_F(NetworkTest, PeerListIsCappedAndThePeerIdleLongestGivesWay)
{
    Rely_Reset();
    UseFakeClock();
    TErrStreamConsole console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    const std::string first = Datagram(1, 42, "x");
    auto receive = [](const std::string& d, int port) {
        return Rely_Receive(-1, reinterpret_cast<const uint8_t*>(d.data()), int(d.size()), "10.0.0.1", port) != nullptr;
    };
    for (int port = 1; port <= kRelyMaxPeers; ++port) {
        FakeNow() += 10;
        EXPECT_TRUE(receive(first, port));
    }
    // Peer 1 speaks again: peer 2 is now the one idle longest.
    FakeNow() += 10;
    EXPECT_TRUE(receive(Datagram(1, 43, "y"), 1));
    EXPECT_TRUE(receive(first, kRelyMaxPeers + 1));
    EXPECT_EQ(Rely_PeerCount(), kRelyMaxPeers);
    EXPECT_FALSE(receive(first, 1));  // still remembered: a duplicate
    EXPECT_TRUE(receive(first, 2));   // forgotten: taken as new
    g_DebugConsole = saved;
    Rely_Reset();
}

}  // namespace
