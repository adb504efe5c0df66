// IPv4 sockets over POSIX, on loopback with ports the system picks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <vector>

#include "platform/Platform_Sockets.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;

// A listening TCP handle on loopback at a free port.
SocketHandle Listener(int* port)
{
    SocketHandle h = Sock_CreateTcp();
    EXPECT_GE(h, 0);
    EXPECT_EQ(Sock_Bind(h, kLoopback, 0), 0);
    EXPECT_EQ(Sock_Listen(h, 5), 0);
    *port = Sock_LocalPort(h);
    EXPECT_GT(*port, 0);
    return h;
}

// Waits (bounded) until the handle has at least `n` bytes waiting.
bool WaitForBytes(SocketHandle h, int n)
{
    for (int i = 0; i < 500; ++i) {
        if (Sock_BytesAvailable(h) >= n) return true;
        Sock_Wait(h, true, false, 10);
    }
    return false;
}

TEST(SocketsTest, MapsErrnoToWindowsCodes)
{
    struct {
        int err;
        int code;
    } cases[] = {
        {0, 0},           {EINTR, 10004},       {EBADF, 10009},       {EACCES, 10013},
        {EFAULT, 10014},  {EINVAL, 10022},      {EMFILE, 10024},      {EAGAIN, 10035},
        {EWOULDBLOCK, 10035}, {EINPROGRESS, 10036}, {EALREADY, 10037}, {ENOTSOCK, 10038},
        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040}, {EPROTOTYPE, 10041}, {ENOPROTOOPT, 10042},
        {EPROTONOSUPPORT, 10043}, {EOPNOTSUPP, 10045}, {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061},
        {ECONNRESET, 10054}, {EPIPE, 10054},    {ENOENT, kSockOther},
    };
    for (auto& c : cases) EXPECT_EQ(Sock_ErrorFromErrno(c.err), c.code) << c.err;
}

TEST(SocketsTest, TcpLoopbackExchangesBytesAndCountsWaitingOnes)
{
    int port = 0;
    SocketHandle server = Listener(&port);
    ASSERT_EQ(Sock_SetNonBlocking(server, true), 0);
    uint32_t none = 0;
    EXPECT_EQ(Sock_Accept(server, &none, nullptr), -1) << "nothing is waiting yet";
    EXPECT_EQ(Sock_LastError(), kSockEWOULDBLOCK);

    SocketHandle client = Sock_CreateTcp();
    ASSERT_EQ(Sock_SetNoDelay(client, true), 0);
    ASSERT_EQ(Sock_Connect(client, kLoopback, port), 0);
    ASSERT_EQ(Sock_Wait(server, true, false, 5000), 1);
    uint32_t peer = 0;
    int peerPort = 0;
    SocketHandle accepted = Sock_Accept(server, &peer, &peerPort);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(peer, kLoopback);
    EXPECT_EQ(peerPort, Sock_LocalPort(client));
    EXPECT_TRUE(fcntl(accepted, F_GETFD) & FD_CLOEXEC);

    uint32_t named = 0;
    int namedPort = 0;
    ASSERT_EQ(Sock_PeerName(client, &named, &namedPort), 0);
    EXPECT_EQ(named, kLoopback);
    EXPECT_EQ(namedPort, port);

    EXPECT_EQ(Sock_BytesAvailable(accepted), 0);
    const char text[] = "hello, peer";
    ASSERT_EQ(Sock_Send(client, text, 11), 11);
    ASSERT_TRUE(WaitForBytes(accepted, 11));
    EXPECT_EQ(Sock_BytesAvailable(accepted), 11);
    char got[32] = {};
    ASSERT_EQ(Sock_Recv(accepted, got, 5), 5);
    EXPECT_EQ(Sock_BytesAvailable(accepted), 6);
    ASSERT_EQ(Sock_Recv(accepted, got + 5, 32), 6);
    EXPECT_STREQ(got, text);

    // Many handles at once: only the one with data is readable.
    ASSERT_EQ(Sock_Send(accepted, "x", 1), 1);
    ASSERT_TRUE(WaitForBytes(client, 1));
    SocketHandle handles[] = {accepted, -1, client};
    bool ready[3] = {true, true, false};
    EXPECT_EQ(Sock_PollReadable(handles, 3, ready), 1);
    EXPECT_FALSE(ready[0]);
    EXPECT_FALSE(ready[1]);
    EXPECT_TRUE(ready[2]);

    // A closed peer: readable, reads 0, and a send never kills the process.
    Sock_ShutdownClose(client);
    ASSERT_EQ(Sock_Wait(accepted, true, false, 5000), 1);
    EXPECT_EQ(Sock_Recv(accepted, got, 1), 0);
    int sent = 0;
    for (int i = 0; i < 50 && sent >= 0; ++i) sent = Sock_Send(accepted, got, 1);
    EXPECT_EQ(sent, -1);
    EXPECT_EQ(Sock_LastError(), kSockECONNRESET);

    Sock_ShutdownClose(accepted);
    Sock_ShutdownClose(server);
    Sock_ShutdownClose(-1);
}

TEST(SocketsTest, RefusedConnectShowsInBothModes)
{
    // A port nobody listens on: bound, then closed, so it was free a moment ago.
    int port = 0;
    SocketHandle gone = Listener(&port);
    Sock_ShutdownClose(gone);

    SocketHandle waiting = Sock_CreateTcp();
    EXPECT_EQ(Sock_Connect(waiting, kLoopback, port), -1);
    EXPECT_EQ(Sock_LastError(), kSockECONNREFUSED);
    Sock_ShutdownClose(waiting);

    SocketHandle pending = Sock_CreateTcp();
    ASSERT_EQ(Sock_SetNonBlocking(pending, true), 0);
    int rc = Sock_Connect(pending, kLoopback, port);
    if (rc == -1 && Sock_LastError() == kSockEWOULDBLOCK) {
        ASSERT_EQ(Sock_Wait(pending, false, true, 5000), 1);
        EXPECT_EQ(Sock_PendingError(pending), kSockECONNREFUSED);
        EXPECT_EQ(Sock_PendingError(pending), 0) << "reading the error clears it";
    } else {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(Sock_LastError(), kSockECONNREFUSED);
    }
    Sock_ShutdownClose(pending);
}

TEST(SocketsTest, UdpDatagramsCarryTheirSender)
{
    SocketHandle a = Sock_CreateUdp();
    SocketHandle b = Sock_CreateUdp();
    ASSERT_EQ(Sock_Bind(a, kLoopback, 0), 0);
    ASSERT_EQ(Sock_Bind(b, kLoopback, 0), 0);
    int portA = Sock_LocalPort(a);
    ASSERT_EQ(Sock_SendTo(b, "one", 3, kLoopback, portA), 3);
    ASSERT_EQ(Sock_SendTo(b, "three", 5, kLoopback, portA), 5);
    ASSERT_TRUE(WaitForBytes(a, 3));
    // FIONREAD on a datagram socket counts the first datagram only.
    EXPECT_EQ(Sock_BytesAvailable(a), 3);
    char got[16] = {};
    uint32_t from = 0;
    int fromPort = 0;
    ASSERT_EQ(Sock_RecvFrom(a, got, sizeof got, &from, &fromPort), 3);
    EXPECT_EQ(std::string(got, 3), "one");
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(fromPort, Sock_LocalPort(b));
    ASSERT_TRUE(WaitForBytes(a, 5));
    ASSERT_EQ(Sock_RecvFrom(a, got, sizeof got, nullptr, nullptr), 5);
    EXPECT_EQ(Sock_SetBroadcast(b, true), 0);
    Sock_ShutdownClose(a);
    Sock_ShutdownClose(b);
}

TEST(SocketsTest, OptionsAndBadHandlesReportCodes)
{
    SocketHandle h = Sock_CreateTcp();
    EXPECT_EQ(Sock_SetLinger(h, true, 0), 0);
    EXPECT_EQ(Sock_SetReuseAddress(h, true), 0);
    EXPECT_EQ(Sock_SetReceiveTimeout(h, 120), 0);
    EXPECT_EQ(Sock_SetSendTimeout(h, 1500), 0);
    EXPECT_EQ(Sock_PendingError(h), 0);
    Sock_ShutdownClose(h);
    EXPECT_EQ(Sock_SetNoDelay(h, true), -1);
    EXPECT_EQ(Sock_LastError(), kSockEBADF);
    EXPECT_EQ(Sock_BytesAvailable(h), -1);
}

TEST(SocketsTest, ParsesDottedTextsAndResolvesNames)
{
    struct {
        const char* text;
        bool ok;
        uint32_t address;
    } cases[] = {
        {"127.0.0.1", true, kLoopback}, {"10.1.2.3", true, 0x0A010203},
        {"255.255.255.255", true, 0xFFFFFFFF}, {"127.1", true, kLoopback},
        {"localhost", false, 0}, {"1.2.3.4.5", false, 0}, {"", false, 0}, {"300.1.1.1", false, 0},
    };
    for (auto& c : cases) {
        uint32_t a = 0;
        EXPECT_EQ(Sock_ParseDotted(c.text, &a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, c.address) << c.text;
        }
    }
    uint32_t a = 0;
    EXPECT_FALSE(Sock_ParseDotted(nullptr, &a));
    ASSERT_EQ(Sock_ResolveName("127.0.0.2", &a), 0);
    EXPECT_EQ(a, 0x7F000002u);
    EXPECT_NE(Sock_ResolveName("no-such-host.invalid", &a), 0);
}

}  // namespace
