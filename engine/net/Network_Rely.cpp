#include "net/Network_Rely.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "library/buffer/Buffer_Table.h"
#include "net/Network_Main.h"
#include "net/Network_Socket.h"
#include "runtime/Console.h"
#include "runtime/Crc32.h"
#include "runtime/IBuffer.h"
#include "runtime/Timing.h"

namespace {
struct RelyPeer {
    std::string address;
    int port = 0;
    int32_t slot = -1;
    uint32_t ring[kRelyRingSize] = {};
    uint8_t read = 0;
    uint8_t write = 0;
    uint64_t lastFlush = 0;
    uint64_t lastActive = 0;  // the last datagram recorded
};

struct RelyPending {
    uint32_t sequence = 0;
    int32_t buffer = -1;
    std::string address;
    int port = 0;
    int32_t slot = -1;
    uint64_t lastSend = 0;
};

struct RelyState {
    uint32_t sequence = 1;
    std::list<RelyPeer> peers;
    std::list<RelyPending> pending;  // oldest send first
};
RelyState s_rely;

uint64_t Now() { return static_cast<uint64_t>(Timing_NowMicroseconds()); }

float SecondsSince(uint64_t then, uint64_t now) { return now > then ? float(now - then) / 1000000.0f : 0.0f; }

// A buffer of the datagram: header (CRC, type, sequence) and body; its index.
int32_t BuildDatagram(uint32_t type, uint32_t sequence, const uint8_t* body, int bodySize)
{
    const int32_t index = Buffer_Create(bodySize + kRelyHeaderSize, eBuffer_Fast, 1);
    IBuffer* b = Buffer_Get(index);
    if (!b) return -1;
    uint8_t* d = b->m_pData;
    Network_WriteWord(d + 4, type);
    Network_WriteWord(d + 8, sequence);
    if (bodySize > 0) std::memcpy(d + kRelyHeaderSize, body, size_t(bodySize));
    Network_WriteWord(d, Crc32_Compute(d + 4, size_t(bodySize) + 8));
    return index;
}

// The routine of network_send_udp_raw; size -1 sends the buffer's used size.
int SendRaw(int32_t slot, const char* address, int port, int32_t buffer, int size)
{
    IBuffer* b = Buffer_Get(buffer);
    if (!b) return -1;
    if (size == -1) size = b->m_UsedSize;
    return static_cast<int>(Network_SendUdp(slot, address, port, buffer, size, false));
}

void AddPending(int32_t slot, const char* address, int port, int32_t buffer, uint32_t sequence)
{
    RelyPending p;
    p.sequence = sequence;
    p.buffer = buffer;
    p.address = address ? address : "";
    p.port = port;
    p.slot = slot;
    p.lastSend = Now();
    s_rely.pending.push_back(std::move(p));
}

int SendAcks(const RelyPeer& peer, const std::vector<uint8_t>& list)
{
    const uint32_t sequence = s_rely.sequence++;
    const int32_t buffer = BuildDatagram(kRelyTypeAck, sequence, list.data(), int(list.size()));
    const int r = SendRaw(peer.slot, peer.address.c_str(), peer.port, buffer, -1);
    // Acknowledgements are acknowledged and resent like data.
    AddPending(peer.slot, peer.address.c_str(), peer.port, buffer, sequence);
    return r;
}

int PendingAcks(const RelyPeer& peer)
{
    return peer.write >= peer.read ? peer.write - peer.read : peer.write + kRelyRingSize - peer.read;
}

void FlushAcks(RelyPeer& peer)
{
    const int count = PendingAcks(peer);
    if (count == 0) return;
    std::vector<uint8_t> list(size_t(count) * 4);
    for (int i = 0; i < count; ++i) Network_WriteWord(&list[size_t(i) * 4], peer.ring[(peer.read + i) % kRelyRingSize]);
    SendAcks(peer, list);
    peer.read = peer.write;
    peer.lastFlush = Now();
}

RelyPeer& NewPeer(int32_t slot, const char* address, int port)
{
    if (int(s_rely.peers.size()) >= kRelyMaxPeers) {
        auto idle = std::min_element(s_rely.peers.begin(), s_rely.peers.end(),
                                     [](const RelyPeer& a, const RelyPeer& b) { return a.lastActive < b.lastActive; });
        s_rely.peers.erase(idle);
    }
    RelyPeer& peer = s_rely.peers.emplace_back();
    peer.address = address;
    peer.port = port;
    peer.slot = slot;
    peer.lastFlush = peer.lastActive = Now();
    return peer;
}

// False for a sequence number already received from that peer.
bool RecordReceived(int32_t slot, const char* address, int port, uint32_t sequence)
{
    RelyPeer* peer = nullptr;
    for (RelyPeer& p : s_rely.peers)
        if (p.port == port && p.slot == slot && p.address == address) {
            peer = &p;
            break;
        }
    if (peer && std::find(peer->ring, peer->ring + kRelyRingSize, sequence) != peer->ring + kRelyRingSize) {
        g_DebugConsole->Output("Already received packet %d from %s:%d\n", int(sequence), address, port);
        return false;
    }
    if (!peer) peer = &NewPeer(slot, address, port);
    peer->lastActive = Now();
    peer->ring[peer->write] = sequence;
    peer->write = uint8_t((peer->write + 1) % kRelyRingSize);
    if ((peer->write + 1) % kRelyRingSize == peer->read) FlushAcks(*peer);
    return true;
}

void DropPending(std::list<RelyPending>::iterator it)
{
    Buffer_Free(it->buffer);
    s_rely.pending.erase(it);
}

// Removes the sender's own entry with that sequence number: another peer's
// acknowledgement never cancels a resend meant for someone else.
bool Acknowledge(uint32_t sequence, int32_t slot, const char* address, int port)
{
    for (auto it = s_rely.pending.begin(); it != s_rely.pending.end(); ++it) {
        if (it->sequence == sequence && it->slot == slot && it->port == port && it->address == address) {
            DropPending(it);
            return true;
        }
    }
    return false;
}
}  // namespace

int Rely_Send(int32_t slot, const char* host, int port, int32_t buffer, int size)
{
    IBuffer* source = Buffer_Get(buffer);
    if (!source) return -1;
    size = std::clamp(size, 0, source->m_Size);
    const std::vector<uint8_t> payload(source->m_pData, source->m_pData + size);
    const uint32_t sequence = s_rely.sequence++;
    const int32_t datagram = BuildDatagram(kRelyTypeData, sequence, payload.data(), size);
    const int r = SendRaw(slot, host, port, datagram, size + kRelyHeaderSize);
    AddPending(slot, host, port, datagram, sequence);
    if (r > kRelyHeaderSize) return r - kRelyHeaderSize;
    return r >= 0 ? -4 : r;
}

const uint8_t* Rely_Receive(int32_t slot, const uint8_t* data, int length, const char* address, int port)
{
    if (length < 4 || Crc32_Compute(data + 4, size_t(length - 4)) != Network_ReadWord(data)) {
        g_DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return nullptr;
    }
    const uint32_t type = length >= 8 ? data[4] : 0xFF;
    if (type == kRelyTypeRaw) return data + 8;
    if ((type != kRelyTypeData && type != kRelyTypeAck) || length < kRelyHeaderSize) {
        g_DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
        return nullptr;
    }
    if (!RecordReceived(slot, address, port, Network_ReadWord(data + 8))) return nullptr;
    if (type == kRelyTypeData) return data + kRelyHeaderSize;
    for (int at = kRelyHeaderSize; at + 4 <= length; at += 4) Acknowledge(Network_ReadWord(data + at), slot, address, port);
    return nullptr;
}

void Rely_TimedPasses()
{
    uint64_t now = Now();
    for (RelyPeer& peer : s_rely.peers)
        if (SecondsSince(peer.lastFlush, now) > kRelyFlushSeconds && PendingAcks(peer) > 0) FlushAcks(peer);
    now = Now();
    for (auto it = s_rely.pending.begin(); it != s_rely.pending.end();) {
        if (SecondsSince(it->lastSend, now) <= kRelyResendSeconds) break;
        auto next = std::next(it);
        if (SendRaw(it->slot, it->address.c_str(), it->port, it->buffer, -1) >= 0) {
            it->lastSend = now;
            s_rely.pending.splice(s_rely.pending.end(), s_rely.pending, it);
        } else {
            DropPending(it);
        }
        it = next;
    }
}

void Rely_Reset()
{
    for (RelyPending& p : s_rely.pending) Buffer_Free(p.buffer);
    s_rely = RelyState();
}

int Rely_PeerCount() { return int(s_rely.peers.size()); }
int Rely_PendingCount() { return int(s_rely.pending.size()); }
uint32_t Rely_NextSequence() { return s_rely.sequence; }
