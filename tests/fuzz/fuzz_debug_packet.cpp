// Bytes as a debugger request through ProcessDebugPacket into a reply buffer,
// no socket. Whatever the request announces, nothing is read outside it and
// every reply that goes out carries its own length in its length word.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/buffer/Buffer_Standard.h"
#include "net/Debug_Packet.h"
#include "net/Debug_State.h"
#include "net/Debug_Watch.h"
#include "runtime/RValue.h"
#include "runtime/Console.h"

namespace {
struct Silent : tagIConsole {
    void Output(const char*, ...) override {}
};
Silent s_silent;

// Linked watch code is not run: what the interpreter makes of arbitrary byte
// code is fuzzed with the interpreter, not here.
void NoRun(const uint8_t*, uint32_t size, RValue* out) { RValue_InitReal(out, double(size)); }

uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Debug_SetWatchRunner(NoRun);
    g_DebugConsole = &s_silent;
    g_MainConsole = &s_silent;
    Debug_ResetState();
    // An exact-size copy, so that a read past the end is caught by the sanitizers.
    std::vector<uint8_t> packet(data, data + size);
    std::vector<uint8_t> sent;
    DebugReplyContext context;
    context.sent = &sent;
    Buffer_Standard reply(16, eBuffer_Grow, 1);
    ProcessDebugPacket(&context, &reply, packet.data(), int32_t(packet.size()));
    if (sent.size() >= 8 && Word(sent, 0) == 0xBE11C0DE && Word(sent, 4) != sent.size()) __builtin_trap();
    Debug_ResetState();
    return 0;
}
