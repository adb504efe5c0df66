#include "shell/Runner_Crash.h"

#include "runtime/Args.h"
#include "runtime/Script_Frame.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>


namespace {
alignas(16) char s_altStack[64 * 1024];

// Everything below runs inside a signal handler: no allocation, no stdio.
void Put(const char* s) { (void)!write(STDOUT_FILENO, s, strlen(s)); }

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
uint32_t CodeOf(int sig, int code)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS: return 0xC0000005u;
    case SIGILL: return 0xC000001Du;
    case SIGFPE: return code == FPE_INTDIV ? 0xC0000094u : 0xC0000090u;
    case SIGABRT: return 0x40000015u;
    default: return 0xE0000000u | (uint32_t)sig;
    }
}

void OnFault(int sig, siginfo_t* info, void*)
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
    PutHex(CodeOf(sig, info ? info->si_code : 0), 8);
    Put(" address=0x");
    PutHex((uint64_t)(uintptr_t)(info ? info->si_addr : nullptr), 16);
    Put("\n");
    _exit(1);
}
}  // namespace

void Runner_InstallHeadlessCrashHandlers()
{
    stack_t ss{};
    ss.ss_sp = s_altStack;
    ss.ss_size = sizeof s_altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = OnFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
}
