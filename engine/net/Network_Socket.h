#pragma once
// trSocket: one TCP or UDP socket of the network layer with its receive
// buffer, its peer's address, the framing of packets, connects (waiting, or
// finished by the per-step service) and the client side of the server
// greeting. The slot table, the servers and reliable UDP own sockets; every
// received packet reaches the game through the data event of the slot table.
#include <cstdint>
#include <vector>

#include "platform/Platform_Sockets.h"

class trServer;

// Framed packet header: magic, header size, payload length (32-bit little
// endian words).
constexpr uint32_t kPacketMagic = 0xDEADC0DE;
constexpr int32_t kPacketHeaderSize = 12;
// The debugger's packets: magic, header size 44, total length.
constexpr uint32_t kDebugPacketMagic = 0xBE11C0DE;
constexpr uint32_t kDebugPacketHeaderSize = 44;
// A header announcing a larger packet is taken as raw data: one header must
// not make the engine allocate gigabytes.
constexpr int64_t kMaxFramedPacket = 64 * 1024 * 1024;

// Receive buffers: sockets of the built-ins, accepted clients.
constexpr int32_t kSocketBufferSize = 65536;
constexpr int32_t kClientBufferSize = 4096;

// Socket kinds as the built-ins number them.
enum : int32_t { kSocketTcp = 0, kSocketUdp = 1, kSocketBluetooth = 2 };

// Connection states.
enum : int32_t {
    kSocketNew = 0,
    kSocketGreeted = 1,    // accepted, waiting for the client's answer
    kSocketConnected = 2,
    kSocketClosed = 3,
};

// Client handshake states (HandshakeStep).
enum : int32_t { kHandshakeStart = 0, kHandshakeWaitGreeting = 1, kHandshakeWaitReply = 3 };

class trSocket {
public:
    // Handles none, kind stored, everything else cleared; time-outs 120 ms.
    // Also clears the layer status.
    void Init(int32_t kind);
    // Init, the accepted handle, and when asked a 4 KiB receive buffer.
    void InitAccepted(SocketHandle handle, int32_t kind, bool withBuffer);
    void AllocateBuffer(int32_t size);
    // A UDP handle for kind 1, a TCP handle for every other kind; -1 on failure.
    SocketHandle CreateHandle();
    // Opens a server's listening socket (kinds 0 and 1); 0 or -1.
    int Open();
    // Binds to the address and port, retrying once with SO_REUSEADDR.
    int Bind(uint32_t address, int port);
    int Listen(int backlog);
    // A waiting connection, its peer kept in the accept scratch; -1 for none.
    SocketHandle Accept();
    // Abortive close from now on (SO_LINGER on, 0 seconds).
    int SetLinger();
    int SetTimeouts(int32_t receiveMs, int32_t sendMs);
    // Connects to host:port, waiting at most the layer's connect time-out, or
    // leaving the connect pending for Update when non-blocking connects are on.
    int Connect(const char* host, int port);
    // The waiting client handshake of network_connect (see Network_Server.h).
    int ConnectHandshake(const char* host, int port);
    // One step of the client handshake without waiting: 0 failed (closed),
    // 1 still waiting, 2 done.
    int HandshakeStep();
    void Close();
    void FreeBuffers();
    void Destroy();

    int BytesAvailable();
    int Read(void* destination, int size);
    // One datagram; the sender's address text and port are kept.
    int ReadFrom(void* destination, int size);
    int Write(const void* data, int size);
    // A framed packet (header and payload) in one send; the send's result.
    int SendPacket(const void* data, int size);
    // 0, -2 (send failed), -3 (short send), or the layer status when the host
    // cannot be resolved.
    int SendToHost(const char* host, int port, const void* data, int size);
    // The datagram's length (size, +12 framed) or the negative result.
    int SendUdp(const char* host, int port, const void* data, int size, bool framed);
    // 0, -1 (no broadcast handle), -2 (send failed), -3 (short send).
    int SendBroadcast(int port, const void* data, int size);
    // The peer's address text and other port; returns that port (-1 on failure).
    int ReadPeerAddress();
    // Reads into the start of the receive buffer until something came or the
    // time-out passed, polling the servers of the slot table meanwhile.
    int ReadWithTimeout(int timeoutMs, int wanted);

    // The receive paths, run by the per-step poll.
    bool ReadPackets(trServer* server);
    void ReadDatagrams();
    // Fires the data event for a block (null: the receive buffer).
    void DeliverPacket(int size, const uint8_t* data);
    // Pending connects and the non-blocking handshake.
    void Update();
    // Starts a packet from the looked-at bytes; `waiting` is lowered by what
    // it takes.
    bool ReadHeader(int* waiting);
    // Takes everything that has arrived into m_look without waiting, behind
    // what is still untaken there; returns the untaken count.
    int Look();
    // Up to `size` untaken bytes of the look.
    int TakeLooked(void* destination, int size);

    // ---- fields
    SocketHandle m_handle = -1;
    SocketHandle m_broadcastHandle = -1;
    int32_t m_kind = kSocketTcp;
    uint32_t m_acceptAddress = 0;  // peer of the last Accept
    int m_acceptPort = 0;
    int32_t m_state = kSocketNew;
    bool m_debugger = false;
    bool m_connectPending = false;
    bool m_handshakeWanted = false;
    bool m_handshakeRunning = false;
    bool m_reliable = false;
    int32_t m_handshakeState = kHandshakeStart;
    uint64_t m_handshakeStart = 0;  // microseconds
    uint64_t m_connectStart = 0;
    std::vector<uint8_t> m_receive;  // its size is the capacity
    std::vector<uint8_t> m_send;
    std::vector<uint8_t> m_copy;
    std::vector<uint8_t> m_look;  // bytes taken from the system, not yet framed
    int32_t m_lookSize = 0;
    int32_t m_lookTaken = 0;
    int32_t m_slot = -1;
    char m_address[64] = {};
    int32_t m_port = 0;
    int32_t m_otherPort = 0;
    int32_t m_receiveTimeout = 120;
    int32_t m_sendTimeout = 120;
    int32_t m_expected = 0;  // 0 none begun, -1 raw, else total bytes with header
    int32_t m_received = 0;

    int32_t Capacity() const { return static_cast<int32_t>(m_receive.size()); }
};

// Where reads of received bytes go: the system, or a test's feed (the fuzz
// target of the framed reader). Null entries restore the system calls.
struct NetworkReadHooks {
    int (*bytesAvailable)(SocketHandle handle) = nullptr;
    int (*recv)(SocketHandle handle, void* data, int size) = nullptr;
};
void Network_SetReadHooks(const NetworkReadHooks* hooks);

// The destination of broadcasts (255.255.255.255 unless a test points them at
// loopback).
void Network_SetBroadcastAddress(uint32_t address);

// Little-endian 32-bit words of the wire formats.
inline uint32_t Network_ReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Network_WriteWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
