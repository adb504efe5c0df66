#include "net/Network_Address.h"

#include <cstdio>
#include <cstring>

#include "platform/Platform_Sockets.h"
#include "runtime/Console.h"

NetworkLayerState g_NetworkLayer;

void Network_ResetLayer() { g_NetworkLayer = NetworkLayerState{}; }

int Network_Startup()
{
    g_NetworkLayer.started = true;
    return 0;
}

bool Network_ResolveAddress(const char* host, uint32_t* address)
{
    if (!host) return false;
    // Only the exact lower-case text: any other spelling is a name for the
    // resolver to answer.
    if (std::strcmp(host, "localhost") == 0) {
        *address = 0x7F000001;
        return true;
    }
    if (Sock_ParseDotted(host, address)) return true;
    g_NetworkLayer.status = Sock_ResolveName(host, address);
    return g_NetworkLayer.status == 0;
}

void Network_FormatAddress(uint32_t address, char* text)
{
    std::snprintf(text, 16, "%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF), static_cast<int>((address >> 16) & 0xFF),
                  static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
}

bool Network_ResolveText(const char* host, char* text, int textSize)
{
    uint32_t address = 0;
    if (textSize < 16 || !Network_ResolveAddress(host, &address)) return false;
    Network_FormatAddress(address, text);
    return true;
}

namespace {
struct SocketErrorText {
    int code;
    const char* name;
    const char* text;
};

constexpr SocketErrorText kSocketErrors[] = {
    {10004, "WSAEINTR", "interrupted system call"},
    {10009, "WSAEBADF", "bad file number"},
    {10013, "WSAEACCES", "permission denied"},
    {10014, "WSAEFAULT", "bad address"},
    {10022, "WSAEINVAL", "invalid argument"},
    {10024, "WSAEMFILE", "too many open files"},
    {10035, "WSAEWOULDBLOCK", "operation would block"},
    {10036, "WSAEINPROGRESS", "operation now in progress"},
    {10037, "WSAEALREADY", "operation already in progress"},
    {10038, "WSAENOTSOCK", "socket operation on non-socket"},
    {10039, "WSAEDESTADDRREQ", "destination address required"},
    {10040, "WSAEMSGSIZE", "message too long"},
    {10041, "WSAEPROTOTYPE", "protocol wrong type for socket"},
    {10042, "WSAENOPROTOOPT", "bad protocol option / protocol not available"},
    {10043, "WSAEPROTONOSUPPORT", "protocol not suppported"},
    {10045, "WSAEOPNOTSUPP", "operation not supported on socket"},
    {10060, "WSAETIMEDOUT", "Connection timed out."},
    {10061, "WSAECONNREFUSED", "Connection refused."},
    {10108, "WSASERVICE_NOT_FOUND", "(Winsock2)"},
};
}  // namespace

void Network_LogSocketError(int code)
{
    for (const SocketErrorText& e : kSocketErrors) {
        if (e.code != code) continue;
        g_DebugConsole->Output("Error (%s): %s\n", e.name, e.text);
        return;
    }
}

void Network_LogSocketError() { Network_LogSocketError(Sock_LastError()); }

void Network_HexDump(tagIConsole* console, const void* data, int length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int row = 0; row < length; row += 16) {
        int end = row + 16 < length ? row + 16 : length;
        // One row per console line, at most 12 + 48 + 1 + 32 characters.
        char line[128];
        int n = std::snprintf(line, sizeof line, "%08x :: ", static_cast<unsigned>(row));
        for (int i = row; i < end; ++i) n += std::snprintf(line + n, sizeof line - n, " %02x", bytes[i]);
        line[n++] = '\t';
        for (int i = row; i < end; ++i) {
            line[n++] = ' ';
            unsigned char c = bytes[i];
            bool shown = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            line[n++] = shown ? static_cast<char>(c) : '.';
        }
        line[n] = '\0';
        console->Output("%s\n", line);
    }
}
