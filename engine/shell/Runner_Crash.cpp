#include "shell/Runner_Crash.h"

#include <cstdint>

#include "platform/Platform_Crash.h"
#include "runtime/Args.h"
#include "runtime/Script_Frame.h"

namespace {
// Everything below runs inside a signal handler: no allocation, no stdio.
void Put(const char* s) { Crash_Write(s); }

void PutHex(uint64_t v, int digits)
{
    char buf[17];
    for (int i = digits - 1; i >= 0; --i) {
        buf[i] = "0123456789abcdef"[v & 15];
        v >>= 4;
    }
    buf[digits] = 0;
    Put(buf);
}

void PutDecimal(int v)
{
    char buf[12];
    int n = 0;
    unsigned u = (unsigned)v;
    do {
        buf[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u && n < 11);
    char out[12];
    for (int i = 0; i < n; ++i) out[i] = buf[n - 1 - i];
    out[n] = 0;
    Put(out);
}

// The exception codes a Windows build reports for the same faults, so the
// report reads the same on every platform.
uint32_t CodeOf(const CrashFault& fault)
{
    switch (fault.kind) {
    case CRASH_MEMORY_ACCESS: return 0xC0000005u;
    case CRASH_ILLEGAL_INSTRUCTION: return 0xC000001Du;
    case CRASH_INTEGER_DIVIDE: return 0xC0000094u;
    case CRASH_ARITHMETIC: return 0xC0000090u;
    case CRASH_ABORT: return 0x40000015u;
    default: return 0xE0000000u | (uint32_t)fault.signal;
    }
}

void OnFault(const CrashFault& fault)
{
    Put("\n");
    Put("Exception detected during headless!\n");
    Put("LXS stack frame is!\n");
    // The script call stack, innermost first, as the debugger's call-stack
    // text gives it (lines counted from 1). Frames live on the stack of the
    // thread that faulted, so reading them here is safe; a bounded walk keeps
    // a damaged list from looping.
    int depth = 0;
    for (const ScriptFrame* f = g_ScriptFrameHead; f && depth < 256; f = f->previous, ++depth) {
        Put(f->name ? f->name : "");
        if (f->line >= 0) {
            Put(":");
            PutDecimal(f->line + 1);
        }
        Put("\n");
    }
    const char* running = g_CurrentBuiltin;
    if (running && *running) {
        Put("Failing function is\n");
        Put(running);
        Put("\n");
    }
    Put("Exception happened code=");
    PutHex(CodeOf(fault), 8);
    Put(" address=0x");
    PutHex((uint64_t)(uintptr_t)fault.address, 16);
    Put("\n");
    Crash_Exit(1);
}
}  // namespace

void Runner_InstallHeadlessCrashHandlers() { Crash_InstallReporter(OnFault); }
