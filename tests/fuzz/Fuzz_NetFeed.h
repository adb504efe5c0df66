#pragma once
// The bytes a network fuzz target lets a socket read through the read seam:
// the input's stream, of which `arrived` bytes have come so far and
// `consumed` have been read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/Network_Socket.h"

namespace fuzznet {

struct Feed {
    const uint8_t* stream = nullptr;
    size_t arrived = 0;
    size_t consumed = 0;
};
inline Feed g_feed;

inline int Available(SocketHandle) { return int(g_feed.arrived - g_feed.consumed); }
inline int Receive(SocketHandle, void* out, int size)
{
    const size_t n = std::min(size_t(size > 0 ? size : 0), g_feed.arrived - g_feed.consumed);
    std::memcpy(out, g_feed.stream + g_feed.consumed, n);
    g_feed.consumed += n;
    return int(n);
}

// Starts a feed over the stream and routes the socket reads to it.
inline void StartFeed(const uint8_t* stream)
{
    g_feed = Feed{stream, 0, 0};
    NetworkReadHooks hooks;
    hooks.bytesAvailable = Available;
    hooks.recv = Receive;
    Network_SetReadHooks(&hooks);
}

}  // namespace fuzznet
