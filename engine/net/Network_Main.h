#pragma once
// The socket slot table that gives every socket and server of the game a
// small id, the per-step network poll, shutdown, and the networking event
// (Other 68) with its map, which runs at once inside the poll or the built-in
// that caused it.
#include <cstdint>

class trSocket;
class trServer;

constexpr int32_t kNetworkSlots = 1024;
// Servers may take at most this many clients.
constexpr int32_t kMaxServerClients = 1014;
// The networking asynchronous event.
constexpr int32_t kNetworkEventSubType = 68;

enum : int32_t {
    kNetEventConnect = 1,
    kNetEventDisconnect = 2,
    kNetEventData = 3,
    kNetEventConnectResult = 4,
};

struct SocketSlot {
    bool inUse = false;
    bool serverClient = false;  // a server's client: its server reads it
    trSocket* socket = nullptr;
    trServer* server = nullptr;
};

// The slot record of an id, null outside 0 to 1,023.
SocketSlot* Network_Slot(int32_t id);
// The socket of an id in use: the slot's socket, else its server's listening
// socket; null for anything else.
trSocket* Network_SlotSocket(int32_t id);

// The first free slot, now in use and empty; -1 when all are taken.
int32_t Network_AllocSlot();
// Empties the first slot in use holding the socket, destroying the socket
// (and a server the slot held); its id or -1.
int32_t Network_ReleaseSocketSlot(trSocket* socket);
// The work of network_destroy; no event is fired.
void Network_DestroySlot(int32_t id);
void Network_PollServers();
// The UDP sends of network_send_udp (framed) and network_send_udp_raw: the
// datagram's length or a negative result; -1 unless the slot is in use and
// the buffer exists. Sizes beyond the buffer are cut to it.
double Network_SendUdp(int32_t slot, const char* host, int port, int32_t buffer, int size, bool framed);
// The per-step poll, run right after the Begin Step stage.
void Network_Process();
// Destroys every slot without events; the event map id is forgotten.
void Network_Shutdown();
// Empties every slot record without destroying anything (start-up).
void Network_ClearSlots();

// Socket and server records are deleted only when no network service is
// running: a record destroyed from inside its own event is closed at once and
// deleted when the service that fired the event has returned.
void Network_DisposeSocket(trSocket* socket);
void Network_DisposeServer(trServer* server);
class NetworkServiceScope {
public:
    NetworkServiceScope();
    ~NetworkServiceScope();
    NetworkServiceScope(const NetworkServiceScope&) = delete;
    NetworkServiceScope& operator=(const NetworkServiceScope&) = delete;
};

// The events: build the map, run Other 68 on every instance that has it with
// the map as async_load.
void Network_FireConnectEvent(int32_t serverSlot, int32_t clientSlot, int32_t port, int32_t otherPort,
                              const char* address, bool connected);
void Network_FireDataEvent(int32_t slot, int32_t buffer, int32_t size);
void Network_FireConnectResultEvent(int32_t slot, bool succeeded);
// The id of the map that carries every networking event, -1 before the first.
int32_t Network_EventMap();

// Watches every networking event as it is fired, before the instances run it
// (tests); null stops.
typedef void (*NetworkEventObserver)(int32_t map);
void Network_SetEventObserver(NetworkEventObserver observer);
