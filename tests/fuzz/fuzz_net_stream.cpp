// The framed stream reader fed through the read seam in splits the input
// chooses: byte 0 holds how many split sizes follow, then the sizes, then the
// stream. Whatever the bytes announce, nothing is read outside the buffers,
// no delivery is larger than what arrived, and the receive buffer never grows
// past what the bytes that arrived can justify.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_NetFeed.h"
#include "net/Network_Main.h"
#include "net/Network_Socket.h"
#include "runtime/Console.h"

namespace {
struct Silent : tagIConsole {
    void Output(const char*, ...) override {}
};
Silent s_silent;

size_t s_delivered = 0;
void Observe(int32_t) { ++s_delivered; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_DebugConsole = &s_silent;
    if (size < 2) return 0;
    const size_t splits = size_t(data[0] % 16) + 1;
    if (size < 1 + splits) return 0;
    const uint8_t* sizes = data + 1;
    const size_t length = size - 1 - splits;
    fuzznet::StartFeed(data + 1 + splits);
    fuzznet::Feed& feed = fuzznet::g_feed;
    s_delivered = 0;
    Network_SetEventObserver(Observe);
    trSocket socket;
    socket.Init(0);
    socket.m_handle = 1000;  // never touched: every read goes through the seam
    socket.AllocateBuffer(16);
    for (size_t step = 0; feed.consumed < length || step == 0; ++step) {
        feed.arrived = std::min(length, feed.arrived + size_t(sizes[step % splits]) * 37 + 1);
        {
            NetworkServiceScope scope;
            socket.ReadPackets(nullptr);
        }
        if (s_delivered > feed.consumed + 1) __builtin_trap();
        if (size_t(socket.Capacity()) > 2 * (feed.consumed + 16) + size_t(kMaxFramedPacket)) __builtin_trap();
        if (step > length + 2) break;
    }
    socket.m_handle = -1;
    socket.Destroy();
    Network_SetEventObserver(nullptr);
    Network_SetReadHooks(nullptr);
    return 0;
}
