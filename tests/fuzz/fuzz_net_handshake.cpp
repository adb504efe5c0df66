// Both sides of the greeting. Byte 0 chooses the side; the rest is what the
// peer sends, made available in pieces of the sizes the following bytes
// choose (client side) or handed to the server as received blocks (server
// side). The client's step handshake must end in done or failed without
// reading beyond what arrived; the server must never pass a block of a
// client that has not answered correctly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_NetFeed.h"
#include "net/Network_Main.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"

namespace {
struct Silent : tagIConsole {
    void Output(const char*, ...) override {}
};
Silent s_silent;

int64_t s_now = 0;
int s_events = 0;

void Observe(int32_t) { ++s_events; }


void Client(const uint8_t* data, size_t size)
{
    trSocket socket;
    socket.Init(0);
    socket.AllocateBuffer(64);
    // Writes go to an unconnected datagram socket of its own: they fail
    // harmlessly, and a failed handshake closes it.
    socket.m_handle = Sock_CreateUdp();
    socket.m_handshakeRunning = true;
    fuzznet::StartFeed(data);
    fuzznet::Feed& feed = fuzznet::g_feed;
    for (size_t step = 0; step < 64; ++step) {
        feed.arrived = std::min(size, feed.arrived + size_t(step < size ? data[step] % 20 : 20));
        const int r = socket.HandshakeStep();
        if (feed.consumed > feed.arrived) __builtin_trap();
        if (r != 1) break;
        s_now += 400000;
    }
    socket.Destroy();
}

void Server(const uint8_t* data, size_t size)
{
    trServer server(false);
    fuzznet::StartFeed(data);
    fuzznet::g_feed.arrived = size;
    NetworkServiceScope scope;
    // The client sits in a slot, as an accepted one does; a wrong answer
    // releases it.
    trSocket* client = new trSocket();
    client->Init(0);
    client->AllocateBuffer(16);
    client->m_handle = Sock_CreateUdp();
    client->m_state = kSocketGreeted;
    const int32_t slot = Network_AllocSlot();
    SocketSlot* record = Network_Slot(slot);
    record->serverClient = true;
    record->socket = client;
    client->m_slot = slot;
    const bool answered = size >= 12 && Network_ReadWord(data) == kHandshakeAnswerA &&
                          Network_ReadWord(data + 4) == kHandshakeAnswerB && Network_ReadWord(data + 8) == 16;
    client->ReadPackets(&server);
    const bool released = !record->inUse;
    // Only a right answer connects (and stays); any other first block drops
    // the client or, when it is a packet still arriving, leaves it waiting;
    // the block that answered never reaches the game as data.
    const bool connected = !released && client->m_state == kSocketConnected;
    if (answered != connected) __builtin_trap();
    if (s_events != (answered ? 1 : 0)) __builtin_trap();
    Network_DestroySlot(slot);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_DebugConsole = &s_silent;
    if (size < 1) return 0;
    TimingHooks timing;
    timing.now = [] { return s_now; };
    Timing_SetHooks(&timing);
    Network_SetEventObserver(Observe);
    s_now = 1000000;
    s_events = 0;
    if (data[0] & 1) {
        Client(data + 1, size - 1);
    } else {
        Server(data + 1, size - 1);
    }
    Network_SetEventObserver(nullptr);
    Network_SetReadHooks(nullptr);
    Timing_SetHooks(nullptr);
    return 0;
}
