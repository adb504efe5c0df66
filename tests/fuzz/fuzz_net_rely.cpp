// Reliable UDP receive: the input is a run of datagrams, each led by a byte
// giving its length and a byte choosing the sender and how far the clock
// moves. Damaged, duplicate, unknown and short datagrams must be dropped
// cleanly; a payload handed back lies inside the datagram; the peer list stays
// within its cap and the timed passes keep working on whatever was recorded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "net/Network_Rely.h"
#include "runtime/Console.h"
#include "runtime/Timing.h"

namespace {
struct Silent : tagIConsole {
    void Output(const char*, ...) override {}
};
Silent s_silent;
int64_t s_now = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_DebugConsole = &s_silent;
    TimingHooks hooks;
    hooks.now = [] { return s_now; };
    Timing_SetHooks(&hooks);
    s_now = 1000000;
    Rely_Reset();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = std::min(size_t(data[at]), size - at - 2);
        const uint8_t who = data[at + 1];
        const uint8_t* datagram = data + at + 2;
        char address[16];
        std::snprintf(address, sizeof address, "10.0.0.%d", who & 7);
        const uint8_t* payload = Rely_Receive(who >> 6, datagram, int(length), address, 4000 + ((who >> 3) & 7));
        if (payload && (payload < datagram + 8 || payload > datagram + length)) __builtin_trap();
        s_now += int64_t(who & 0x30) * 50000;
        Rely_TimedPasses();
        if (Rely_PeerCount() > kRelyMaxPeers) __builtin_trap();
        at += 2 + length;
    }
    Rely_Reset();
    Timing_SetHooks(nullptr);
    return 0;
}
