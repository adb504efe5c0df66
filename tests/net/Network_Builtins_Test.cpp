// The network built-ins' misuse answers, the full slot table, sends and
// options, resolution and shutdown.
#include "Network_Support.h"

using namespace nettest;

namespace {

TEST_F(NetworkTest, MisuseIsReportedWithTheNeutralResult)
{
    const int32_t server = int32_t(Call("network_create_server", {Num(0), Num(FreePort()), Num(1014)}));
    ASSERT_GE(server, 0);
    const int32_t socket = int32_t(Call("network_create_socket", {Num(0)}));
    struct Case {
        const char* name;
        std::vector<double> args;
        double result;
        const char* error;  // null: none
    } cases[] = {
        {"network_create_server", {0, 0, 1015}, -1, "Maximum number of clients for server must be less than 1014 on this platform"},
        {"network_create_server", {0, 0, 0}, -1, "Maximum number of clients for server cannot be less than 1"},
        {"network_create_server", {3, 0, 5}, -1, nullptr},
        {"network_create_server", {2, 0, 5}, -1, "Error: Bluetooth not yet implemented"},
        {"network_set_config", {5, 0}, -1, "network_set_config : unknown parameter"},
        {"network_set_config", {2, 1024}, -1, "Illegal socket index"},
        {"network_set_config", {3, 900}, -1, "Illegal socket index"},
        {"network_set_config", {4, double(server)}, -1, "Illegal socket index"},
        {"network_set_config", {2, double(socket)}, 0, nullptr},
        {"network_destroy", {-1}, -1, "Illegal socket index"},
        {"network_destroy", {1024}, -1, "Illegal socket index"},
        {"network_destroy", {900}, -1, "Illegal socket index"},
        {"network_send_packet", {1024, 0, 1}, -1, nullptr},
        {"network_send_raw", {900, 0, 1}, -1, nullptr},
        {"network_send_packet", {double(socket), 9999, 1}, -1, nullptr},
        {"network_send_udp", {900, 0, 0, 0, 1}, -1, nullptr},
        {"network_set_timeout", {900, 10, 10}, 0, nullptr},
    };
    for (const Case& c : cases) {
        Error_SetOccurred(false);
        Error_SetLast(nullptr);
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Num(d));
        EXPECT_EQ(Call(c.name, args), c.result) << c.name << " " << c.args[0] << " " << c.args[1];
        if (c.error) {
            EXPECT_TRUE(ErrorReported(c.error)) << c.error << " / " << Error_GetLast();
        } else {
            EXPECT_FALSE(Error_Occurred()) << c.name << ": " << Error_GetLast();
        }
    }
    EXPECT_TRUE(Network_Slot(socket)->socket->m_reliable);
    // Connects refuse ids out of range, free slots and server slots.
    for (double id : {-1.0, 1024.0, 900.0, double(server)}) {
        Error_SetOccurred(false);
        EXPECT_EQ(Call("network_connect", {Num(id), Text("127.0.0.1"), Num(1)}), -1) << id;
        EXPECT_TRUE(ErrorReported("Illegal socket index"));
        Error_SetOccurred(false);
        EXPECT_EQ(Call("network_connect_raw", {Num(id), Text("127.0.0.1"), Num(1)}), -1) << id;
        EXPECT_TRUE(ErrorReported("Illegal socket index"));
    }
    Error_SetOccurred(false);
    EXPECT_EQ(Call("network_connect", {Num(socket), Text("127.0.0.1")}), 0);
    EXPECT_TRUE(ErrorReported("Illegal argument count"));
}

TEST_F(NetworkTest, FullTableRefusesSocketsServersAndClients)
{
    const int32_t server = int32_t(Call("network_create_server", {Num(0), Num(FreePort()), Num(10)}));
    ASSERT_EQ(server, 0);
    for (int i = 1; i < kNetworkSlots; ++i) ASSERT_EQ(Call("network_create_socket", {Num(0)}), i);
    EXPECT_EQ(Call("network_create_socket", {Num(0)}), -1);
    EXPECT_TRUE(ErrorReported("Cannot allocate any more sockets"));
    Error_SetOccurred(false);
    EXPECT_EQ(Call("network_create_server_raw", {Num(0), Num(FreePort()), Num(10)}), -1);
    EXPECT_TRUE(ErrorReported("Cannot allocate anymore sockets"));
    // A client of the server finds no slot: refused.
    const SocketHandle peer = BareConnect(Network_Slot(server)->server->m_listen->m_port);
    ProcessSteps(5);
    EXPECT_EQ(ReceiveFor(peer, 300), "LX:BYE");
    EXPECT_TRUE(Events().empty());
    Sock_ShutdownClose(peer);
    // Freed slots are taken again, lowest first.
    Call("network_destroy", {Num(7)});
    EXPECT_EQ(Call("network_create_socket", {Num(1)}), 7);
}

TEST_F(NetworkTest, CreationBindsAndFailedCreationsLeaveNoSlot)
{
    BareListener taken;
    // Kinds 0 and 1 are bound to the port at once; a port in use fails.
    const int udpPort = FreePort(true);
    const int32_t udp = int32_t(Call("network_create_socket_ext", {Num(1), Num(udpPort)}));
    ASSERT_GE(udp, 0);
    EXPECT_EQ(Sock_LocalPort(Network_Slot(udp)->socket->m_handle), udpPort);
    EXPECT_EQ(Call("network_create_server", {Num(0), Num(taken.port), Num(5)}), -1);
    EXPECT_EQ(Call("network_create_socket_ext", {Num(0), Num(taken.port)}), -1);
    for (int32_t i = 0; i < kNetworkSlots; ++i) EXPECT_EQ(Network_Slot(i)->inUse, i == udp) << i;
    // Kind 3 takes a handle but is not bound.
    const int32_t unbound = int32_t(Call("network_create_socket_ext", {Num(3), Num(taken.port)}));
    EXPECT_GE(Network_Slot(unbound)->socket->m_handle, 0);
    // A kind-2 socket is made after the report, without a handle.
    const int32_t bluetooth = int32_t(Call("network_create_socket", {Num(2)}));
    EXPECT_TRUE(ErrorReported("Error: Bluetooth not yet implemented"));
    EXPECT_EQ(Network_Slot(bluetooth)->socket->m_handle, -1);
}

TEST_F(NetworkTest, ResolveOptionsTimeoutsAndShutdown)
{
    RValue name = Text("localhost");
    std::vector<RValue> args{name};
    RValue r = builtincall::CallValues("network_resolve", args);
    EXPECT_STREQ(RValue_GetStringText(&r), "127.0.0.1");
    RValue_Free(&r);
    RValue_Free(&name);
    std::vector<RValue> bad{Text("no-such-host.invalid")};
    r = builtincall::CallValues("network_resolve", bad);
    ASSERT_TRUE(RValue_GetStringText(&r) != nullptr);
    EXPECT_STREQ(RValue_GetStringText(&r), "");
    RValue_Free(&r);
    RValue_Free(&bad[0]);

    EXPECT_EQ(Call("network_set_config", {Num(0), Num(1234)}), 0);
    EXPECT_EQ(g_NetworkLayer.connectTimeout, 1234);
    Call("network_set_config", {Num(1), Num(1)});
    EXPECT_TRUE(g_NetworkLayer.nonBlockingConnect);

    BareListener listener;
    const int32_t id = int32_t(Call("network_create_socket", {Num(0)}));
    Call("network_set_config", {Num(1), Num(0)});
    ASSERT_EQ(Call("network_connect_raw", {Num(id), Text("127.0.0.1"), Num(listener.port)}), 0);
    EXPECT_EQ(Call("network_set_timeout", {Num(id), Num(250), Num(300)}), 0);
    EXPECT_EQ(Network_Slot(id)->socket->m_receiveTimeout, 250);
    EXPECT_EQ(Call("network_set_config", {Num(4), Num(id)}), 0);

    // Sizes beyond the buffer are cut to it.
    const SocketHandle peer = listener.Accept();
    const int32_t buffer = BufferOf("abc");
    EXPECT_EQ(Call("network_send_raw", {Num(id), Num(buffer), Num(1000)}), 3);
    EXPECT_EQ(ReceiveFor(peer, 100), "abc");
    Buffer_Free(buffer);

    // Shutdown closes everything without events.
    Network_Shutdown();
    EXPECT_FALSE(Network_Slot(id)->inUse);
    EXPECT_EQ(ReceiveFor(peer, 300), "");
    EXPECT_TRUE(Events().empty());
    Sock_ShutdownClose(peer);
}

}  // namespace
