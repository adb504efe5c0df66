#pragma once
// Reliable UDP: framed UDP sends of a socket with the reliable flag go out as
// datagrams with a CRC-32, a type and a sequence number; receivers drop
// damaged and duplicate datagrams and acknowledge what they received in
// batches, senders keep each datagram until it is acknowledged and send it
// again after three seconds. One sequence counter, one peer list and one
// resend list serve the whole process.
//
// Datagram: CRC-32 of bytes 4.. (reflected 0xEDB88320, start 0xFFFFFFFF, no
// final inversion), type (1 data, 2 acknowledgement list; 0 is accepted and
// delivered from offset 8), sequence number, then the payload or the list of
// acknowledged sequence numbers (32-bit little-endian words).
#include <cstdint>

enum : uint32_t { kRelyTypeRaw = 0, kRelyTypeData = 1, kRelyTypeAck = 2 };
constexpr int kRelyHeaderSize = 12;
// Received sequence numbers a peer remembers.
constexpr int kRelyRingSize = 255;
// Peers remembered; the one idle longest gives way to a new one.
constexpr int kRelyMaxPeers = 1024;
// Seconds before acknowledgements are flushed and packets sent again.
constexpr float kRelyFlushSeconds = 1.0f;
constexpr float kRelyResendSeconds = 3.0f;

// Sends the first size bytes of a buffer as a data packet to host:port from
// the slot's socket: the payload bytes sent, -4 when 12 bytes or fewer went
// out, or the negative result of the send. The packet is kept for resending
// whatever the send's result.
int Rely_Send(int32_t slot, const char* host, int port, int32_t buffer, int size);
// A datagram received by the slot's socket from address:port: the start of
// the payload to deliver, or null (an acknowledgement list, a duplicate or a
// damaged datagram).
const uint8_t* Rely_Receive(int32_t slot, const uint8_t* data, int length, const char* address, int port);
// The acknowledgement flush and the resend pass, once per step.
void Rely_TimedPasses();
// Forgets every peer and pending packet, freeing their buffers; the
// sequence counter starts again at 1.
void Rely_Reset();

// What tests look at.
int Rely_PeerCount();
int Rely_PendingCount();
uint32_t Rely_NextSequence();
