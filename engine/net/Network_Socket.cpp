#include "net/Network_Socket.h"

#include <algorithm>
#include <cstring>

#include "library/buffer/Buffer_Table.h"
#include "net/Network_Address.h"
#include "net/Network_Main.h"
#include "net/Network_Rely.h"
#include "net/Network_Server.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"

namespace {
NetworkReadHooks s_readHooks;
uint32_t s_broadcastAddress = 0xFFFFFFFF;

uint64_t Now() { return static_cast<uint64_t>(Timing_NowMicroseconds()); }

// Whether more than `ms` milliseconds have passed since `start`.
bool Expired(uint64_t start, int64_t ms)
{
    const uint64_t now = Now();
    return now > start && int64_t(now - start) > ms * 1000;
}
}  // namespace

void Network_SetReadHooks(const NetworkReadHooks* hooks) { s_readHooks = hooks ? *hooks : NetworkReadHooks{}; }

void Network_SetBroadcastAddress(uint32_t address) { s_broadcastAddress = address; }

void trSocket::Init(int32_t kind)
{
    *this = trSocket();
    m_kind = kind;
    g_NetworkLayer.status = 0;
}

void trSocket::InitAccepted(SocketHandle handle, int32_t kind, bool withBuffer)
{
    Init(kind);
    m_handle = handle;
    if (withBuffer) AllocateBuffer(kClientBufferSize);
}

void trSocket::AllocateBuffer(int32_t size) { m_receive.assign(static_cast<size_t>(size > 0 ? size : 0), 0); }

SocketHandle trSocket::CreateHandle()
{
    m_handle = m_kind == kSocketUdp ? Sock_CreateUdp() : Sock_CreateTcp();
    return m_handle;
}

int trSocket::Open()
{
    if (m_kind == kSocketTcp) {
        m_handle = Sock_CreateTcp();
    } else if (m_kind == kSocketUdp) {
        m_handle = Sock_CreateUdp();
    } else {
        return -1;
    }
    if (m_handle < 0) {
        g_DebugConsole->Output("Error: Can't create socket\n");
        return -1;
    }
    if (m_kind == kSocketTcp) {
        if (Sock_SetNoDelay(m_handle, true) != 0) {
            g_DebugConsole->Output("Error (0x%8x): Could not set socket option\n", Sock_LastError());
            return -1;
        }
        if (Sock_SetLinger(m_handle, m_debugger, 0) != 0) {
            g_DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Sock_LastError());
            return -1;
        }
    }
    if (Sock_SetNonBlocking(m_handle, true) != 0) g_DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeouts(m_receiveTimeout, m_sendTimeout);
}

int trSocket::Bind(uint32_t address, int port)
{
    int r = Sock_Bind(m_handle, address, port);
    if (r == 0) return 0;
    g_DebugConsole->Output("Error (0x%8x): Can't bind port\n", Sock_LastError());
    g_DebugConsole->Output("Setting SO_REUSEADDR and retrying...");
    Sock_SetReuseAddress(m_handle, true);
    r = Sock_Bind(m_handle, address, port);
    if (r != 0) g_DebugConsole->Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", Sock_LastError());
    return r;
}

int trSocket::Listen(int backlog)
{
    const int r = Sock_Listen(m_handle, backlog);
    if (r != 0) g_DebugConsole->Output("Error: Can't listen to socket\n");
    return r;
}

SocketHandle trSocket::Accept()
{
    const SocketHandle h = Sock_Accept(m_handle, &m_acceptAddress, &m_acceptPort);
    if (h < 0) Network_LogSocketError();
    return h;
}

int trSocket::SetLinger()
{
    if (Sock_SetLinger(m_handle, true, 0) == 0) return 0;
    g_DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Sock_LastError());
    return -1;
}

int trSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs)
{
    m_receiveTimeout = receiveMs;
    m_sendTimeout = sendMs;
    if (Sock_SetReceiveTimeout(m_handle, receiveMs) != 0) return -1;
    return Sock_SetSendTimeout(m_handle, sendMs);
}

int trSocket::Connect(const char* host, int port)
{
    uint32_t address = 0;
    if (!Network_ResolveAddress(host, &address)) return -1;
    Network_FormatAddress(address, m_address);
    m_port = port;
    if (m_handle < 0) m_handle = Sock_CreateTcp();
    Sock_SetNoDelay(m_handle, true);
    if (Sock_SetNonBlocking(m_handle, true) != 0) g_DebugConsole->Output("ioctlsocket failed with error: %ld\n", -1L);
    int r = Sock_Connect(m_handle, address, port);
    g_NetworkLayer.status = r;
    if (r != 0) {
        const int error = Sock_LastError();
        if (error != kSockEWOULDBLOCK) {
            g_DebugConsole->Output("Error (0x%8x): Could not set socket option\n", error);
            Close();
            g_NetworkLayer.status = -1;
            return -1;
        }
        g_NetworkLayer.status = 0;
    }
    if (g_NetworkLayer.nonBlockingConnect) {
        m_connectPending = true;
        m_connectStart = Now();
        return 0;
    }
    if (Sock_Wait(m_handle, true, true, g_NetworkLayer.connectTimeout) > 0) {
        // A socket that became ready with an error pending has failed (the
        // system clears the error once it is read, so it cannot be asked
        // again later).
        const int error = Sock_PendingError(m_handle);
        if (error == 0) {
            Sock_SetNonBlocking(m_handle, false);
        } else {
            g_DebugConsole->Output("Error (0x%8x): Could not set socket option\n", error);
            Close();
            g_NetworkLayer.status = -1;
        }
    } else {
        g_DebugConsole->Output("Socket timeout connecting\n");
        Close();
        g_NetworkLayer.status = -1;
    }
    return g_NetworkLayer.status;
}

void trSocket::Close()
{
    if (m_handle < 0) return;
    Sock_ShutdownClose(m_handle);
    m_handle = -1;
}

void trSocket::FreeBuffers()
{
    std::vector<uint8_t>().swap(m_receive);
    std::vector<uint8_t>().swap(m_copy);
    std::vector<uint8_t>().swap(m_look);
    m_lookSize = m_lookTaken = 0;
}

void trSocket::Destroy()
{
    FreeBuffers();
    Sock_ShutdownClose(m_handle);
    Sock_ShutdownClose(m_broadcastHandle);
    m_handle = m_broadcastHandle = -1;
}

int trSocket::BytesAvailable()
{
    if (s_readHooks.bytesAvailable) return s_readHooks.bytesAvailable(m_handle);
    return Sock_BytesAvailable(m_handle);
}

int trSocket::Read(void* destination, int size)
{
    if (s_readHooks.recv) return s_readHooks.recv(m_handle, destination, size);
    return Sock_Recv(m_handle, destination, size);
}

int trSocket::ReadFrom(void* destination, int size)
{
    uint32_t from = 0;
    int fromPort = 0;
    const int n = Sock_RecvFrom(m_handle, destination, size, &from, &fromPort);
    if (n >= 0) {
        Network_FormatAddress(from, m_address);
        m_port = fromPort;
    }
    return n;
}

int trSocket::Write(const void* data, int size) { return Sock_Send(m_handle, data, size); }

int trSocket::SendPacket(const void* data, int size)
{
    if (g_CommandLine.networkDebug) {
        g_DebugConsole->Output("WRI : ");
        Network_HexDump(g_DebugConsole, data, size);
    }
    const size_t total = static_cast<size_t>(size) + kPacketHeaderSize;
    if (m_send.size() < total) m_send.resize(total);
    Network_WriteWord(&m_send[0], kPacketMagic);
    Network_WriteWord(&m_send[4], kPacketHeaderSize);
    Network_WriteWord(&m_send[8], static_cast<uint32_t>(size));
    if (size > 0) std::memcpy(&m_send[kPacketHeaderSize], data, static_cast<size_t>(size));
    return Write(m_send.data(), static_cast<int>(total));
}

int trSocket::SendToHost(const char* host, int port, const void* data, int size)
{
    uint32_t address = 0;
    if (!Network_ResolveAddress(host, &address)) return g_NetworkLayer.status;
    const int n = Sock_SendTo(m_handle, data, size, address, port);
    if (n < 0) return -2;
    return n < size ? -3 : 0;
}

int trSocket::SendUdp(const char* host, int port, const void* data, int size, bool framed)
{
    const int header = framed ? kPacketHeaderSize : 0;
    const size_t total = static_cast<size_t>(size) + static_cast<size_t>(header);
    if (m_send.size() < total || m_send.empty()) m_send.resize(std::max<size_t>(total, 1));
    if (framed) {
        Network_WriteWord(&m_send[0], kPacketMagic);
        Network_WriteWord(&m_send[4], kPacketHeaderSize);
        Network_WriteWord(&m_send[8], static_cast<uint32_t>(size));
    }
    if (size > 0) std::memcpy(&m_send[static_cast<size_t>(header)], data, static_cast<size_t>(size));
    const int r = SendToHost(host, port, m_send.data(), static_cast<int>(total));
    return r == 0 ? static_cast<int>(total) : r;
}

int trSocket::SendBroadcast(int port, const void* data, int size)
{
    if (m_broadcastHandle < 0) {
        m_broadcastHandle = Sock_CreateUdp();
        if (m_broadcastHandle < 0) return -1;
        Sock_SetBroadcast(m_broadcastHandle, true);
    }
    const int n = Sock_SendTo(m_broadcastHandle, data, size, s_broadcastAddress, port);
    if (n < 0) return -2;
    return n < size ? -3 : 0;
}

int trSocket::ReadPeerAddress()
{
    uint32_t address = 0;
    int port = 0;
    if (Sock_PeerName(m_handle, &address, &port) != 0) return -1;
    Network_FormatAddress(address, m_address);
    m_otherPort = port;
    return port;
}

int trSocket::ReadWithTimeout(int timeoutMs, int wanted)
{
    const uint64_t start = Now();
    int got = 0;
    do {
        int waiting;
        // Only the wanted bytes are taken: what follows them (the server's
        // first packet behind its reply) stays for the packet reader.
        while (got < wanted && (waiting = BytesAvailable()) > 0) {
            const int room = Capacity() - got;
            if (waiting > room) m_receive.resize(static_cast<size_t>(Capacity() + (waiting - room) + 16384));
            const int n = Read(m_receive.data() + got, std::min(wanted - got, Capacity() - got));
            if (n <= 0) break;
            got += n;
        }
        if (got == 0) {
            // A server of this process may be the one that must answer.
            Network_PollServers();
            if (m_handle >= 0) Sock_Wait(m_handle, true, false, 1);
        }
    } while (got == 0 && !Expired(start, timeoutMs));
    return got;
}

int trSocket::Look()
{
    if (m_lookTaken > 0) {
        m_lookSize -= m_lookTaken;
        if (m_lookSize > 0) std::memmove(m_look.data(), m_look.data() + m_lookTaken, static_cast<size_t>(m_lookSize));
        m_lookTaken = 0;
    }
    const size_t least = static_cast<size_t>(m_lookSize) + static_cast<size_t>(kClientBufferSize);
    if (m_look.size() < least) m_look.resize(least);
    // One recv takes what has arrived: no count asked first, no wait. Only
    // a read that filled the space may leave more behind; the growth stops
    // at the largest packet, so a peer that never pauses cannot hold the
    // step here.
    for (;;) {
        const int room = static_cast<int>(m_look.size()) - m_lookSize;
        const int n = s_readHooks.recv ? s_readHooks.recv(m_handle, m_look.data() + m_lookSize, room)
                                       : Sock_RecvNow(m_handle, m_look.data() + m_lookSize, room);
        if (n <= 0) break;
        m_lookSize += n;
        if (n < room || m_look.size() >= static_cast<size_t>(kMaxFramedPacket)) break;
        m_look.resize(m_look.size() * 2);
    }
    return m_lookSize;
}

int trSocket::TakeLooked(void* destination, int size)
{
    const int n = std::min(size, m_lookSize - m_lookTaken);
    if (n <= 0) return 0;
    std::memcpy(destination, m_look.data() + m_lookTaken, static_cast<size_t>(n));
    m_lookTaken += n;
    return n;
}

bool trSocket::ReadHeader(int* waiting)
{
    if (*waiting <= 0) return false;
    if (Capacity() < kPacketHeaderSize) AllocateBuffer(kPacketHeaderSize);
    const int n = TakeLooked(m_receive.data(), kPacketHeaderSize);
    if (n <= 0) return false;
    *waiting -= n;
    m_received = n;
    m_expected = -1;
    if (n < kPacketHeaderSize) return true;
    const uint32_t magic = Network_ReadWord(&m_receive[0]);
    const uint32_t headerSize = Network_ReadWord(&m_receive[4]);
    const uint32_t length = Network_ReadWord(&m_receive[8]);
    // Lengths in 64 bits: a huge announcement cannot wrap into a small one.
    int64_t total = -1;
    if (magic == kPacketMagic && headerSize == kPacketHeaderSize) {
        total = int64_t(length) + kPacketHeaderSize;
    } else if (magic == kDebugPacketMagic && headerSize == kDebugPacketHeaderSize && length >= uint32_t(kPacketHeaderSize)) {
        total = int64_t(length);
    }
    if (total > kMaxFramedPacket) total = -1;
    m_expected = static_cast<int32_t>(total);
    if (m_expected > Capacity()) m_receive.resize(static_cast<size_t>(m_expected));
    return true;
}

bool trSocket::ReadPackets(trServer* server)
{
    bool readSomething = false;
    auto handOn = [&] {
        const int size = m_received;
        m_expected = m_received = 0;
        if (server) {
            server->Dispatch(this, m_receive.data(), size);
        } else {
            DeliverPacket(size, nullptr);
        }
    };
    // One look at what is waiting: bytes that arrive while this step reads
    // are read by the next step.
    int waiting = Look();
    for (;;) {
        if (m_expected == 0) {
            if (!ReadHeader(&waiting)) break;
            readSomething = true;
        }
        const int room = (m_expected > 0 ? m_expected : Capacity()) - m_received;
        if (waiting > 0) {
            if (room > 0) {
                const int n = TakeLooked(m_receive.data() + m_received, std::min(room, waiting));
                if (n <= 0) break;
                m_received += n;
                waiting -= n;
                readSomething = true;
            }
        } else if (!(m_expected > 0 && m_received >= m_expected)) {
            break;
        }
        if (m_expected > 0 && m_received >= m_expected) {
            handOn();
            // The event closed this socket: nothing more is read.
            if (m_handle < 0) return readSomething;
        }
        if (m_received >= Capacity()) m_receive.resize(static_cast<size_t>(Capacity()) * 2);
    }
    if (m_expected <= 0 && m_received > 0) handOn();
    return readSomething;
}

void trSocket::ReadDatagrams()
{
    for (;;) {
        const int waiting = BytesAvailable();
        if (waiting <= 0) break;
        while (waiting > Capacity()) m_receive.resize(static_cast<size_t>(Capacity()) + 32768);
        const int n = ReadFrom(m_receive.data(), Capacity());
        if (n <= 0) break;
        if (m_reliable) {
            const uint8_t* payload = Rely_Receive(m_slot, m_receive.data(), n, m_address, m_port);
            if (payload) DeliverPacket(n - static_cast<int>(payload - m_receive.data()), payload);
        } else {
            DeliverPacket(n, nullptr);
        }
        if (m_handle < 0) break;
    }
}

void trSocket::DeliverPacket(int size, const uint8_t* data)
{
    if (!data) data = m_receive.data();
    if (size < 0) size = 0;
    if (g_CommandLine.networkDebug) {
        g_DebugConsole->Output("RCV : ");
        Network_HexDump(g_DebugConsole, data, size);
    }
    if (m_copy.size() < static_cast<size_t>(size)) m_copy.resize(static_cast<size_t>(size));
    if (size > 0) std::memcpy(m_copy.data(), data, static_cast<size_t>(size));
    const uint8_t* payload = m_copy.data();
    int64_t length = size;
    if (size >= kPacketHeaderSize && Network_ReadWord(payload) == kPacketMagic &&
        Network_ReadWord(payload + 4) == uint32_t(kPacketHeaderSize)) {
        // A header announcing more than arrived is cut to what arrived.
        length = std::min<int64_t>(Network_ReadWord(payload + 8), size - kPacketHeaderSize);
        payload += kPacketHeaderSize;
    }
    const int32_t buffer = Buffer_Create(static_cast<int32_t>(length), eBuffer_Fixed, 1);
    IBuffer* b = Buffer_Get(buffer);
    if (b && length > 0) std::memcpy(b->m_pData, payload, static_cast<size_t>(length));
    Network_FireDataEvent(m_slot, buffer, static_cast<int32_t>(length));
    Buffer_Free(buffer);
}

void trSocket::Update()
{
    if (m_connectPending) {
        const int ready = Sock_Wait(m_handle, false, true, 0);
        if (ready > 0) {
            const int error = Sock_PendingError(m_handle);
            m_connectPending = false;
            m_connectStart = 0;
            if (error != 0) {
                // The error is cleared by reading it: the connect has failed
                // now, not at its time-out.
                Close();
                Network_FireConnectResultEvent(m_slot, false);
                return;
            }
            if (m_handshakeWanted) {
                m_handshakeState = kHandshakeStart;
                m_handshakeRunning = true;
            } else {
                Network_FireConnectResultEvent(m_slot, true);
                return;
            }
        } else if (Expired(m_connectStart, g_NetworkLayer.connectTimeout)) {
            Close();
            m_connectPending = false;
            Network_FireConnectResultEvent(m_slot, false);
            return;
        }
    }
    if (m_handshakeRunning) {
        const int r = HandshakeStep();
        if (r == 0) {
            Close();
            m_connectPending = m_handshakeRunning = false;
            Network_FireConnectResultEvent(m_slot, false);
        } else if (r == 2) {
            m_handshakeRunning = false;
            Network_FireConnectResultEvent(m_slot, true);
        }
    }
}
