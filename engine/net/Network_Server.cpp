#include "net/Network_Server.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "net/Debug_Link.h"
#include "net/Network_Address.h"
#include "net/Network_Main.h"
#include "net/Network_Socket.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"

namespace {
uint64_t Now() { return static_cast<uint64_t>(Timing_NowMicroseconds()); }

bool Expired(uint64_t start, int64_t ms)
{
    const uint64_t now = Now();
    return now > start && int64_t(now - start) > ms * 1000;
}

void WriteWords(uint8_t* out, std::initializer_list<uint32_t> words)
{
    for (uint32_t w : words) {
        Network_WriteWord(out, w);
        out += 4;
    }
}

bool HasWords(const uint8_t* data, int size, std::initializer_list<uint32_t> words)
{
    if (size < int(words.size() * 4)) return false;
    for (uint32_t w : words) {
        if (Network_ReadWord(data) != w) return false;
        data += 4;
    }
    return true;
}

int SendAnswer(trSocket* socket)
{
    uint8_t answer[kHandshakeAnswerSize] = {};
    WriteWords(answer, {kHandshakeAnswerA, kHandshakeAnswerB, uint32_t(kHandshakeAnswerSize)});
    return socket->Write(answer, kHandshakeAnswerSize);
}

bool IsReply(const uint8_t* data, int size)
{
    return HasWords(data, size, {kHandshakeReplyC, kHandshakeReplyD, uint32_t(kHandshakeReplySize)});
}
}  // namespace

// ---------------------------------------------------------------- client table

int ClientTable::Add(trSocket* socket)
{
    auto empty = std::find(entries.begin(), entries.end(), nullptr);
    if (empty != entries.end()) *empty = socket;
    if (std::find(handles.begin(), handles.end(), socket->m_handle) == handles.end() &&
        int32_t(handles.size()) < kCapacity)
        handles.push_back(socket->m_handle);
    return 0;
}

bool ClientTable::Remove(trSocket* socket)
{
    auto entry = std::find(entries.begin(), entries.end(), socket);
    if (entry == entries.end()) return false;
    *entry = nullptr;
    auto handle = std::find(handles.begin(), handles.end(), socket->m_handle);
    if (handle != handles.end()) handles.erase(handle);
    return true;
}

// ---------------------------------------------------------------- server

trServer::trServer(bool raw) : m_receive(65536), m_raw(raw)
{
    if (!g_NetworkLayer.started) Network_Startup();
    g_NetworkLayer.started = true;
}

trServer::~trServer() { Destroy(); }

int trServer::Create(int32_t kind, int port, int32_t maxClients, bool debugger)
{
    m_maxClients = maxClients;
    m_kind = kind;
    if (kind < 0 || kind > 5 || kind == 2) return -1;
    if (m_listen) {
        m_listen->Destroy();
        delete m_listen;
        m_listen = nullptr;
    }
    trSocket* s = new trSocket();
    s->Init(kind);
    s->m_debugger = debugger;
    s->Open();
    auto fail = [s](int result) {
        s->Destroy();
        delete s;
        return result;
    };
    if (s->m_handle < 0) {
        g_DebugConsole->Output("Error: Can't open main server socket\n");
        return fail(-1);
    }
    int r = s->Bind(m_bindAddress, port);
    if (r != 0) {
        g_DebugConsole->Output("cannot bind port ");
        return fail(r);
    }
    if (IsStream()) {
        r = s->Listen(5);
        if (r != 0) {
            g_DebugConsole->Output("cannot listen on selected port");
            return fail(r);
        }
    } else {
        s->AllocateBuffer(m_debuggerBufferSize);
    }
    m_listen = s;
    s->m_port = port;
    delete m_clients;
    m_clients = new ClientTable();
    m_clients->Add(s);
    return 0;
}

void trServer::SetSlotId(int32_t slot)
{
    m_slot = slot;
    if (m_listen) m_listen->m_slot = slot;
}

void trServer::Poll()
{
    if (!m_listen || !m_clients || m_polling || m_destroyed) return;
    NetworkServiceScope scope;
    m_polling = true;
    if (IsStream()) {
        PollStream();
    } else {
        PollDatagrams();
    }
    m_polling = false;
}

namespace {
// The handles of the set that are readable now, sorted; empty when none.
std::vector<SocketHandle> ReadyHandles(const std::vector<SocketHandle>& handles)
{
    std::vector<SocketHandle> ready;
    if (handles.empty()) return ready;
    std::unique_ptr<bool[]> flags(new bool[handles.size()]());
    const int n = Sock_PollReadable(handles.data(), int(handles.size()), flags.get());
    if (n < 0) Network_LogSocketError();
    if (n <= 0) return ready;
    for (size_t i = 0; i < handles.size(); ++i)
        if (flags[i]) ready.push_back(handles[i]);
    std::sort(ready.begin(), ready.end());
    return ready;
}

bool IsReady(const std::vector<SocketHandle>& ready, SocketHandle h)
{
    return h >= 0 && std::binary_search(ready.begin(), ready.end(), h);
}
}  // namespace

void trServer::PollStream()
{
    const std::vector<SocketHandle> ready = ReadyHandles(m_clients->handles);
    if (ready.empty()) return;
    // The live table: accepts and departures change it during the walk.
    for (int32_t i = 0; i < ClientTable::kCapacity; ++i) {
        trSocket* s = m_clients->entries[size_t(i)];
        if (!s || !IsReady(ready, s->m_handle)) continue;
        if (s == m_listen) {
            AcceptClient();
        } else if (!s->ReadPackets(this)) {
            Disconnect(s);
        }
        if (m_destroyed) return;
    }
}

void trServer::PollDatagrams()
{
    const std::vector<SocketHandle> ready = ReadyHandles(m_clients->handles);
    if (!IsReady(ready, m_listen->m_handle)) return;
    for (;;) {
        const int waiting = m_listen->BytesAvailable();
        if (waiting <= 0) break;
        while (waiting > int(m_receive.size())) m_receive.resize(m_receive.size() + 32768);
        const int n = m_listen->ReadFrom(m_receive.data(), int(m_receive.size()));
        if (n <= 0) break;
        m_listen->m_otherPort = m_listen->m_port;
        Dispatch(m_listen, m_receive.data(), n);
        if (m_destroyed) return;
    }
}

void trServer::AcceptClient()
{
    const SocketHandle h = m_listen->Accept();
    if (h < 0) return;
    trSocket* client = new trSocket();
    client->InitAccepted(h, m_kind, true);
    if (m_clientCount >= m_maxClients) {
        Refuse(client);
        return;
    }
    int32_t slot = -1;
    if (m_listen->m_debugger) {
        client->m_debugger = true;
    } else {
        slot = Network_AllocSlot();
        if (slot < 0) {
            Refuse(client);
            return;
        }
        SocketSlot* record = Network_Slot(slot);
        record->serverClient = true;
        record->socket = client;
    }
    ++m_clientCount;
    m_clients->Add(client);
    client->ReadPeerAddress();
    g_DebugConsole->Output("Client(%d) Connected: %s\n", slot, client->m_address);
    client->m_port = m_listen->m_port;
    client->m_slot = slot;
    if (!m_raw) {
        client->m_state = kSocketGreeted;
        if (client->Write(kServerGreeting, kServerGreetingSize) < kServerGreetingSize) {
            g_DebugConsole->Output("send error");
            // A client that cannot be greeted never answers: it gives back
            // its place and its slot at once.
            --m_clientCount;
            m_clients->Remove(client);
            if (slot >= 0) {
                Network_ReleaseSocketSlot(client);
            } else {
                Network_DisposeSocket(client);
            }
            return;
        }
        return;
    }
    client->m_state = kSocketConnected;
    Network_FireConnectEvent(m_slot, slot, client->m_port, client->m_otherPort, client->m_address, true);
}

void trServer::Refuse(trSocket* client)
{
    client->ReadPeerAddress();
    g_DebugConsole->Output("Client Refused: %s\n", client->m_address);
    if (client->Write(kServerRefusal, kServerRefusalSize) < kServerRefusalSize) g_DebugConsole->Output("send error");
    client->Close();
    client->Destroy();
    delete client;
}

void trServer::Disconnect(trSocket* client)
{
    const int32_t state = client->m_state;
    const int32_t port = client->m_port, otherPort = client->m_otherPort;
    char address[64];
    std::memcpy(address, client->m_address, sizeof address);
    g_DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_slot, address);
    if (client->m_debugger) Debug_LinkClosed(client);
    --m_clientCount;
    m_clients->Remove(client);
    client->Close();
    client->m_state = kSocketClosed;
    if (client->m_debugger) {
        Network_DisposeSocket(client);
        return;
    }
    const int32_t slot = Network_ReleaseSocketSlot(client);
    if (state == kSocketConnected) Network_FireConnectEvent(m_slot, slot, port, otherPort, address, false);
}

void trServer::Dispatch(trSocket* client, const uint8_t* data, int size)
{
    if (client->m_state == kSocketGreeted) {
        if (HasWords(data, size, {kHandshakeAnswerA, kHandshakeAnswerB, uint32_t(kHandshakeAnswerSize)})) {
            uint8_t reply[kHandshakeReplySize];
            WriteWords(reply, {kHandshakeReplyC, kHandshakeReplyD, uint32_t(kHandshakeReplySize)});
            client->Write(reply, kHandshakeReplySize);
            client->m_state = kSocketConnected;
            if (client->m_debugger) {
                Debug_LinkOpened(client);
            } else {
                Network_FireConnectEvent(m_slot, client->m_slot, client->m_port, client->m_otherPort, client->m_address,
                                         true);
            }
        } else {
            g_DebugConsole->Output("ERROR: login failed\n");
            RemoveClient(client);
            if (client->m_debugger) {
                Network_DisposeSocket(client);
            } else {
                Network_ReleaseSocketSlot(client);
            }
        }
        return;
    }
    if (IsStream() && client->m_state != kSocketConnected) return;
    if (client->m_debugger && HasWords(data, size, {kDebugPacketMagic, kDebugPacketHeaderSize})) {
        Debug_ProcessPacket(client, data, size);
        return;
    }
    client->DeliverPacket(size, data);
}

bool trServer::RemoveClient(trSocket* socket)
{
    if (!m_clients || !m_clients->Remove(socket)) return false;
    --m_clientCount;
    return true;
}

void trServer::Destroy()
{
    // A debugger's client has no slot to own it: the table is its only owner,
    // so it goes with the table. Slot clients stay with their slots, and the
    // listening socket (the table's first entry) goes below.
    if (m_clients) {
        for (trSocket*& client : m_clients->entries) {
            if (client && client != m_listen && client->m_debugger && client->m_slot < 0)
                Network_DisposeSocket(client);
            client = nullptr;
        }
    }
    if (m_listen) {
        m_listen->Destroy();
        delete m_listen;
        m_listen = nullptr;
    }
    delete m_clients;
    m_clients = nullptr;
    std::vector<uint8_t>().swap(m_receive);
}

// ---------------------------------------------------------------- client side

int trSocket::ConnectHandshake(const char* host, int port)
{
    const int r = Connect(host, port);
    if (r != 0) return r;
    if (g_NetworkLayer.nonBlockingConnect) {
        m_handshakeWanted = true;
        return 0;
    }
    if (ReadWithTimeout(5000, kServerGreetingSize) == kServerGreetingSize &&
        std::memcmp(m_receive.data(), kServerGreeting, kServerGreetingSize) == 0) {
        SendAnswer(this);
        if (ReadWithTimeout(5000, kHandshakeReplySize) == kHandshakeReplySize &&
            IsReply(m_receive.data(), kHandshakeReplySize)) {
            g_DebugConsole->Output("Socket Connected.\n");
            return 0;
        }
    }
    Close();
    return -1;
}

int trSocket::HandshakeStep()
{
    if (Capacity() < kServerGreetingSize) AllocateBuffer(kServerGreetingSize);
    switch (m_handshakeState) {
    case kHandshakeStart:
        m_handshakeStart = Now();
        g_DebugConsole->Output("handshake start %lld\n", static_cast<long long>(m_handshakeStart));
        m_handshakeState = kHandshakeWaitGreeting;
        return 1;
    case kHandshakeWaitGreeting: {
        const bool expired = Expired(m_handshakeStart, g_NetworkLayer.connectTimeout);
        const int waiting = BytesAvailable();
        g_DebugConsole->Output("handshake wait1 peek %d\n", waiting);
        if (expired && waiting <= 0) {
            g_DebugConsole->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(m_handshakeStart),
                                   static_cast<long long>(Now()));
            Close();
            return 0;
        }
        if (!expired && waiting < kServerGreetingSize) {
            g_DebugConsole->Output("handshake wait1 %d < %d\n", waiting, kServerGreetingSize);
            return 1;
        }
        if (waiting != kServerGreetingSize) {
            Close();
            return 0;
        }
        const int n = Read(m_receive.data(), kServerGreetingSize);
        g_DebugConsole->Output("handshake wait1 read %d\n", n);
        if (n < kServerGreetingSize || std::memcmp(m_receive.data(), kServerGreeting, kServerGreetingSize) != 0) {
            Close();
            return 0;
        }
        SendAnswer(this);
        m_handshakeStart = Now();
        m_handshakeState = kHandshakeWaitReply;
        return 1;
    }
    case kHandshakeWaitReply: {
        const bool expired = Expired(m_handshakeStart, g_NetworkLayer.connectTimeout);
        const int waiting = BytesAvailable();
        g_DebugConsole->Output("handshake wait2 peek %d\n", waiting);
        if (waiting < kHandshakeReplySize) {
            // A reply that stops short is as dead as none at its time-out.
            if (!expired) return 1;
            Close();
            return 0;
        }
        // Just the reply: the server's first packet may follow it at once and
        // stays for the packet reader.
        const int n = Read(m_receive.data(), kHandshakeReplySize);
        if (n == kHandshakeReplySize && IsReply(m_receive.data(), n)) {
            g_DebugConsole->Output("Socket Connected.\n");
            return 2;
        }
        Close();
        return 0;
    }
    default:
        return 1;
    }
}
