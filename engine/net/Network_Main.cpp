#include "net/Network_Main.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "net/Network_Rely.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "platform/Platform_Sockets.h"
#include "runtime/IBuffer.h"
#include "runtime/Mutex.h"
#include "world/Event_Perform.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Step_Events.h"

namespace {
struct NetworkMainState {
    SocketSlot slots[kNetworkSlots];
    int32_t eventMap = -1;
    CDS_Map* eventMapRecord = nullptr;  // the map eventMap named when made
    int serviceDepth = 0;
    std::vector<trSocket*> deadSockets;
    std::vector<trServer*> deadServers;
    NetworkEventObserver observer = nullptr;
    // Scratch of the per-step poll.
    std::vector<SocketHandle> pollHandles;
    std::vector<int32_t> pollOwners;
    std::vector<uint8_t> pollReadable = std::vector<uint8_t>(kNetworkSlots);
    // One past the highest slot taken since the slots were last all free:
    // a game uses a few slots of the 1,024, and the per-step walks stop here.
    int32_t slotEnd = 0;
};
NetworkMainState s_net;

void DeleteSocket(trSocket* socket)
{
    socket->Destroy();
    delete socket;
}

void DeleteServer(trServer* server)
{
    server->Destroy();
    delete server;
}

void FlushDead()
{
    while (!s_net.deadSockets.empty() || !s_net.deadServers.empty()) {
        std::vector<trSocket*> sockets;
        std::vector<trServer*> servers;
        sockets.swap(s_net.deadSockets);
        servers.swap(s_net.deadServers);
        for (trSocket* s : sockets) DeleteSocket(s);
        for (trServer* s : servers) DeleteServer(s);
    }
}
}  // namespace

NetworkServiceScope::NetworkServiceScope() { ++s_net.serviceDepth; }

NetworkServiceScope::~NetworkServiceScope()
{
    if (--s_net.serviceDepth == 0) FlushDead();
}

void Network_DisposeSocket(trSocket* socket)
{
    if (!socket) return;
    socket->Close();
    if (s_net.serviceDepth > 0) {
        s_net.deadSockets.push_back(socket);
    } else {
        DeleteSocket(socket);
    }
}

void Network_DisposeServer(trServer* server)
{
    if (!server) return;
    server->m_destroyed = true;
    if (server->m_listen) server->m_listen->Close();
    if (s_net.serviceDepth > 0) {
        s_net.deadServers.push_back(server);
    } else {
        DeleteServer(server);
    }
}

// ---------------------------------------------------------------- slots

SocketSlot* Network_Slot(int32_t id) { return id >= 0 && id < kNetworkSlots ? &s_net.slots[id] : nullptr; }

trSocket* Network_SlotSocket(int32_t id)
{
    SocketSlot* slot = Network_Slot(id);
    if (!slot || !slot->inUse) return nullptr;
    if (slot->socket) return slot->socket;
    return slot->server ? slot->server->m_listen : nullptr;
}

int32_t Network_AllocSlot()
{
    for (int32_t i = 0; i < kNetworkSlots; ++i) {
        SocketSlot& s = s_net.slots[i];
        if (s.inUse) continue;
        s = SocketSlot();
        s.inUse = true;
        if (i >= s_net.slotEnd) s_net.slotEnd = i + 1;
        return i;
    }
    return -1;
}

int32_t Network_ReleaseSocketSlot(trSocket* socket)
{
    for (int32_t i = 0; i < kNetworkSlots; ++i) {
        SocketSlot& s = s_net.slots[i];
        if (!s.inUse || s.socket != socket) continue;
        trServer* server = s.server;
        s = SocketSlot();
        Network_DisposeSocket(socket);
        Network_DisposeServer(server);
        return i;
    }
    return -1;
}

void Network_DestroySlot(int32_t id)
{
    SocketSlot* slot = Network_Slot(id);
    if (!slot || !slot->inUse) return;
    slot->inUse = slot->serverClient = false;
    if (trServer* server = slot->server) {
        // Its clients stay open in their own slots, now independent sockets.
        for (SocketSlot& s : s_net.slots)
            if (s.serverClient && server->RemoveClient(s.socket)) s.serverClient = false;
        Network_DisposeServer(server);
    }
    if (trSocket* socket = slot->socket) {
        for (SocketSlot& s : s_net.slots)
            if (s.inUse && s.server) s.server->RemoveClient(socket);
        socket->Close();
        socket->m_state = kSocketClosed;
        Network_DisposeSocket(socket);
    }
    slot->socket = nullptr;
    slot->server = nullptr;
}

void Network_ClearSlots()
{
    for (SocketSlot& s : s_net.slots) s = SocketSlot();
    s_net.slotEnd = 0;
}

void Network_PollServers()
{
    for (SocketSlot& s : s_net.slots)
        if (s.inUse && s.server) s.server->Poll();
}

namespace {
constexpr size_t kAskEachBelow = 8;

// The sockets the slot walk reads itself (not a server's, not connecting).
bool ReadByTheWalk(const SocketSlot& s)
{
    const trSocket* socket = s.socket;
    return s.inUse && !s.server && socket && !s.serverClient && socket->m_handle >= 0 && socket->Capacity() > 0 &&
           !socket->m_connectPending && !socket->m_handshakeRunning && socket->m_kind != kSocketBluetooth;
}
}  // namespace

void Network_Process()
{
    NetworkServiceScope scope;
    // One readiness look at every socket the walk reads: only those with
    // something waiting (or a closed peer) are read.
    std::vector<SocketHandle>& handles = s_net.pollHandles;
    std::vector<int32_t>& owners = s_net.pollOwners;
    handles.clear();
    owners.clear();
    for (int32_t i = 0; i < s_net.slotEnd; ++i) {
        if (!ReadByTheWalk(s_net.slots[i])) continue;
        handles.push_back(s_net.slots[i].socket->m_handle);
        owners.push_back(i);
    }
    // A few sockets are asked one by one by their readers: one look each
    // either way.
    std::vector<uint8_t>& readable = s_net.pollReadable;
    std::fill(readable.begin(), readable.end(), handles.size() <= kAskEachBelow ? 1 : 0);
    if (handles.size() > kAskEachBelow) {
        std::unique_ptr<bool[]> ready(new bool[handles.size()]());
        if (Sock_PollReadable(handles.data(), int(handles.size()), ready.get()) > 0)
            for (size_t k = 0; k < handles.size(); ++k) readable[size_t(owners[k])] = ready[k] ? 1 : 0;
    }
    // An event of this pass may take a slot above the end it started with.
    for (int32_t i = 0; i < s_net.slotEnd; ++i) {
        SocketSlot& s = s_net.slots[i];
        if (!s.inUse) continue;
        if (s.socket) s.socket->Update();
        // The connect-result event may have destroyed the slot.
        if (!s.inUse) continue;
        if (s.server) {
            s.server->Poll();
            continue;
        }
        // A socket made or connected by an event of this pass waits for the
        // next one.
        if (!readable[size_t(i)] || !ReadByTheWalk(s)) continue;
        trSocket* socket = s.socket;
        switch (socket->m_kind) {
        case 0:
        case 3: socket->ReadPackets(nullptr); break;
        case 1:
        case 4:
        case 5: socket->ReadDatagrams(); break;
        default: break;
        }
    }
    Rely_TimedPasses();
}

void Network_Shutdown()
{
    for (int32_t i = 0; i < kNetworkSlots; ++i) Network_DestroySlot(i);
    s_net.slotEnd = 0;
    FlushDead();
    Rely_Reset();
    s_net.eventMap = -1;
    s_net.eventMapRecord = nullptr;
}

double Network_SendUdp(int32_t slot, const char* host, int port, int32_t buffer, int size, bool framed)
{
    trSocket* socket = Network_SlotSocket(slot);
    IBuffer* b = Buffer_Get(buffer);
    if (!socket || !b) return -1;
    size = std::clamp(size, 0, b->m_Size);
    if (framed && socket->m_reliable) return Rely_Send(slot, host, port, buffer, size);
    return socket->SendUdp(host, port, b->m_pData, size, framed);
}

// ---------------------------------------------------------------- events

int32_t Network_EventMap() { return s_net.eventMap; }

void Network_SetEventObserver(NetworkEventObserver observer) { s_net.observer = observer; }

namespace {
// The event map, emptied; made again when the game destroyed it.
int32_t ResetEventMap()
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = s_net.eventMap >= 0 ? DsMap_Get(s_net.eventMap) : nullptr;
    if (map && map == s_net.eventMapRecord) {
        map->Clear();
    } else {
        s_net.eventMap = DsMap_NewIndex(8);
        s_net.eventMapRecord = DsMap_Get(s_net.eventMap);
    }
    return s_net.eventMap;
}

// The names of the network events' entries, made once: an event map takes a
// reference to each instead of a new copy of the name per event.
enum EventKey { kKeyType, kKeyId, kKeySocket, kKeyBuffer, kKeySize, kKeyIp, kKeyPort, kKeyOtherPort, kKeySucceeded, kEventKeys };

const RValue* KeyOf(EventKey key)
{
    static const RValue* keys = [] {
        static const char* const names[kEventKeys] = {"type", "id",   "socket",     "buffer",   "size",
                                                      "ip",   "port", "other_port", "succeeded"};
        auto* made = new RValue[kEventKeys];
        for (int i = 0; i < kEventKeys; ++i) {
            made[i].flags = 0;
            RValue_InitString(&made[i], names[i]);
        }
        return made;
    }();
    return &keys[key];
}

struct EventEntry {
    EventKey key;
    double real;
    const char* text = nullptr;  // a text entry when set
};

// The event map emptied and filled with the entries in order.
int32_t FillEventMap(std::initializer_list<EventEntry> entries)
{
    const int32_t index = ResetEventMap();
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = DsMap_Get(index);
    if (!map) return index;
    for (const EventEntry& e : entries) {
        RValue value;
        if (e.text) {
            value.flags = 0;
            RValue_InitString(&value, e.text);
        } else {
            RValue_InitReal(&value, e.real);
        }
        map->Add(KeyOf(e.key), &value);
        RValue_Free(&value);
    }
    return index;
}

void RunEvent(int32_t map)
{
    if (s_net.observer) s_net.observer(map);
    const int32_t previous = Async_SetCurrentMap(map);
    Step_ForEachListedInstance(EVENT_OTHER, kNetworkEventSubType, g_EventPassCounter++,
                               [](CInstance* inst, void*) {
                                   PerformEventInstance(inst, inst, EVENT_OTHER, kNetworkEventSubType);
                               },
                               nullptr);
    Async_SetCurrentMap(previous);
}
}  // namespace

void Network_FireConnectEvent(int32_t serverSlot, int32_t clientSlot, int32_t port, int32_t otherPort,
                              const char* address, bool connected)
{
    RunEvent(FillEventMap({{kKeyType, double(connected ? kNetEventConnect : kNetEventDisconnect)},
                           {kKeyId, double(serverSlot)},
                           {kKeySocket, double(clientSlot)},
                           {kKeyPort, double(port)},
                           {kKeyOtherPort, double(otherPort)},
                           {kKeyIp, 0, address ? address : ""}}));
}

void Network_FireDataEvent(int32_t slot, int32_t buffer, int32_t size)
{
    const trSocket* socket = Network_SlotSocket(slot);
    RunEvent(FillEventMap({{kKeyType, double(kNetEventData)},
                           {kKeyId, double(slot)},
                           {kKeyBuffer, double(buffer)},
                           {kKeySize, double(size)},
                           {kKeyIp, 0, socket ? socket->m_address : ""},
                           {kKeyPort, socket ? double(socket->m_port) : 0.0}}));
}

void Network_FireConnectResultEvent(int32_t slot, bool succeeded)
{
    const trSocket* socket = Network_SlotSocket(slot);
    RunEvent(FillEventMap({{kKeyType, double(kNetEventConnectResult)},
                           {kKeySocket, double(slot)},
                           {kKeyId, double(slot)},
                           {kKeySucceeded, succeeded ? 1.0 : 0.0},
                           {kKeyIp, 0, socket ? socket->m_address : ""},
                           {kKeyPort, socket ? double(socket->m_port) : 0.0}}));
}
