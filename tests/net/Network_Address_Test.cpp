// The network layer's address texts, error lines and hex dump.
#include <gtest/gtest.h>

#include <string>

#include "net/Network_Address.h"
#include "platform/Platform_Sockets.h"
#include "runtime/Console.h"

namespace {

// Collects the debug console's lines for one test.
class DebugCapture {
public:
    DebugCapture() : m_saved(g_DebugConsole) { g_DebugConsole = &m_console; }
    ~DebugCapture() { g_DebugConsole = m_saved; }
    std::string Text() const { return m_console.Text(); }

private:
    tagIConsole* m_saved;
    TErrStreamConsole m_console;
};

TEST(NetworkAddressTest, ResolvesHostTexts)
{
    Network_ResetLayer();
    struct {
        const char* host;
        bool ok;
        const char* text;
    } cases[] = {
        {"localhost", true, "127.0.0.1"},
        {"192.168.10.200", true, "192.168.10.200"},
        {"255.255.255.255", true, "255.255.255.255"},
        {"10.1", true, "10.0.0.1"},
        {"no-such-host.invalid", false, nullptr},
        {"", false, nullptr},
    };
    for (auto& c : cases) {
        char text[16] = "untouched";
        EXPECT_EQ(Network_ResolveText(c.host, text, sizeof text), c.ok) << c.host;
        EXPECT_STREQ(text, c.ok ? c.text : "untouched") << c.host;
    }
    EXPECT_NE(g_NetworkLayer.status, 0) << "the resolver's error is kept";
    uint32_t a = 0;
    EXPECT_FALSE(Network_ResolveAddress(nullptr, &a));
    char small[8];
    EXPECT_FALSE(Network_ResolveText("localhost", small, sizeof small));

    // Only the exact text skips the resolver: a failing look-up of another
    // spelling leaves its code, the short cut leaves the status alone.
    g_NetworkLayer.status = 0;
    ASSERT_TRUE(Network_ResolveAddress("localhost", &a));
    EXPECT_EQ(a, 0x7F000001u);
    EXPECT_EQ(g_NetworkLayer.status, 0);
    Network_ResetLayer();
}

TEST(NetworkAddressTest, StartupOnlyMarksTheLayer)
{
    Network_ResetLayer();
    DebugCapture capture;
    EXPECT_EQ(Network_Startup(), 0);
    EXPECT_TRUE(g_NetworkLayer.started);
    EXPECT_EQ(g_NetworkLayer.connectTimeout, 50000);
    EXPECT_EQ(capture.Text(), "");
    Network_ResetLayer();
    EXPECT_FALSE(g_NetworkLayer.started);
}

TEST(NetworkAddressTest, LogsSocketErrorsByCode)
{
    struct {
        int code;
        const char* line;
    } cases[] = {
        {10004, "Error (WSAEINTR): interrupted system call\n"},
        {10035, "Error (WSAEWOULDBLOCK): operation would block\n"},
        {10036, "Error (WSAEINPROGRESS): operation now in progress\n"},
        {10042, "Error (WSAENOPROTOOPT): bad protocol option / protocol not available\n"},
        {10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
        {10060, "Error (WSAETIMEDOUT): Connection timed out.\n"},
        {10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
        {10108, "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n"},
        {0, ""},
        {10054, ""},
        {kSockOther, ""},
    };
    for (auto& c : cases) {
        DebugCapture capture;
        Network_LogSocketError(c.code);
        EXPECT_EQ(capture.Text(), c.line) << c.code;
    }

    // The last failed call: a closed handle reads as a bad file number.
    DebugCapture capture;
    SocketHandle h = Sock_CreateTcp();
    Sock_ShutdownClose(h);
    EXPECT_EQ(Sock_BytesAvailable(h), -1);
    Network_LogSocketError();
    EXPECT_EQ(capture.Text(), "Error (WSAEBADF): bad file number\n");
}

TEST(NetworkAddressTest, HexDumpRows)
{
    DebugCapture capture;
    const char data[] = "Hi there!\x01\xff""abcdefghij";  // 20 bytes
    Network_HexDump(g_DebugConsole, data, 20);
    EXPECT_EQ(capture.Text(),
              "00000000 ::  48 69 20 74 68 65 72 65 21 01 ff 61 62 63 64 65\t H i . t h e r e . . . a b c d e\n"
              "00000010 ::  66 67 68 69\t f g h i\n");
    DebugCapture empty;
    Network_HexDump(g_DebugConsole, data, 0);
    EXPECT_EQ(empty.Text(), "");
}

}  // namespace
