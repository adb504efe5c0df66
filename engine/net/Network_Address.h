#pragma once
// The network layer's process-wide settings and its small services: starting
// the layer, turning host texts into IPv4 addresses, the socket error lines
// and the "-networkdebug" hex dump. Addresses are IPv4 in host byte order.
#include <cstdint>

struct tagIConsole;

// Layer-wide state, one copy per process.
struct NetworkLayerState {
    bool started = false;
    int32_t connectTimeout = 50000;  // milliseconds
    bool nonBlockingConnect = false;
    // Result of the last connect (0 or -1), or the resolver's error code
    // after a failed name look-up.
    int32_t status = 0;
};
extern NetworkLayerState g_NetworkLayer;
// Back to the start-up values (tests, shutdown).
void Network_ResetLayer();

// Starts the layer once. POSIX sockets need no start-up: it only marks the
// layer started and answers 0.
int Network_Startup();

// The IPv4 address of a host text: the exact text "localhost" is 127.0.0.1
// without asking anyone; a dotted text gives its address; any other name goes
// to the system resolver, whose error code lands in the layer status. False
// when the name cannot be resolved.
bool Network_ResolveAddress(const char* host, uint32_t* address);
// "%d.%d.%d.%d" of the resolved address into text (at least 16 bytes); false
// and text untouched when resolution fails.
bool Network_ResolveText(const char* host, char* text, int textSize);
// "%d.%d.%d.%d" of an address, cut to 15 characters, into 16 bytes.
void Network_FormatAddress(uint32_t address, char* text);

// The line of a socket error code on the debug console: "Error (NAME): text".
// A code outside the table prints nothing. The 0-argument form reports the
// last failed socket call.
void Network_LogSocketError(int code);
void Network_LogSocketError();

// The "-networkdebug" dump: 16-byte rows of offset, hex bytes and the bytes
// as letters and digits ('.' for any other byte).
void Network_HexDump(tagIConsole* console, const void* data, int length);
