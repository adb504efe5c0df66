#pragma once
// trServer: a listening socket with its clients. It accepts TCP connections
// (or receives datagrams), polls its clients with one readiness check per
// step, greets each new client and checks its answer, refuses clients beyond
// its limit, and turns arrivals, packets and departures into networking
// events. The client side of the greeting is trSocket::ConnectHandshake and
// trSocket::HandshakeStep, here too since both ends must agree.
#include <cstdint>
#include <vector>

#include "platform/Platform_Sockets.h"

class trSocket;

// The greeting a server sends each new stream client (with its zero byte).
constexpr char kServerGreeting[] = "LX:Kestra-Connect";
constexpr int kServerGreetingSize = 18;
// The refusal; the server closes the connection after it.
constexpr char kServerRefusal[] = "LX:BYE";
constexpr int kServerRefusalSize = 6;
// The client's answer (A, B, 16, four zero bytes) and the server's reply
// (C, D, 12): fixed words that prove the peer runs this engine.
constexpr uint32_t kHandshakeAnswerA = 0x4C584131;
constexpr uint32_t kHandshakeAnswerB = 0x9E3779B9;
constexpr uint32_t kHandshakeReplyC = 0x4C585231;
constexpr uint32_t kHandshakeReplyD = 0x7F4A7C15;
constexpr int kHandshakeAnswerSize = 16;
constexpr int kHandshakeReplySize = 12;

// The sockets a server polls: the listening socket and its clients.
struct ClientTable {
    static constexpr int32_t kCapacity = 1024;
    std::vector<SocketHandle> handles;  // at most kCapacity
    std::vector<trSocket*> entries = std::vector<trSocket*>(kCapacity, nullptr);

    // Stores the socket in the first empty entry (not stored when all are
    // taken) and its handle in the set when not there and the set has room.
    int Add(trSocket* socket);
    // False when no entry holds the socket; else it and its handle go.
    bool Remove(trSocket* socket);
};

class trServer {
public:
    explicit trServer(bool raw);
    ~trServer();
    trServer(const trServer&) = delete;
    trServer& operator=(const trServer&) = delete;

    // 0, or the negative result of the step that failed.
    int Create(int32_t kind, int port, int32_t maxClients, bool debugger);
    void SetSlotId(int32_t slot);
    // One poll (nothing before Create succeeded).
    void Poll();
    // One block received for a client.
    void Dispatch(trSocket* client, const uint8_t* data, int size);
    bool RemoveClient(trSocket* socket);
    void Destroy();

    bool IsStream() const { return m_kind == 0 || m_kind == 3; }

    trSocket* m_listen = nullptr;
    ClientTable* m_clients = nullptr;
    std::vector<uint8_t> m_receive;
    int32_t m_debuggerBufferSize = 131072;
    // Host-order address the listening socket binds to (0: every interface;
    // the debugger's server binds to loopback only).
    uint32_t m_bindAddress = 0;
    int32_t m_slot = -1;
    bool m_raw = false;
    int32_t m_kind = 0;
    int32_t m_maxClients = 1014;
    int32_t m_clientCount = 0;
    // Set while a poll runs: a poll started from inside one of its own events
    // (a waiting connect polls every server) is skipped.
    bool m_polling = false;
    // Destroyed from inside its own event: the running poll stops.
    bool m_destroyed = false;

private:
    void PollStream();
    void PollDatagrams();
    void AcceptClient();
    void Refuse(trSocket* client);
    void Disconnect(trSocket* client);
};
