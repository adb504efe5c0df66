#include "shell/Runner_Crash.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>


namespace {
const char* volatile s_runningBuiltin = nullptr;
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
    // The script call stack is printed here once the compiled-code glue
    // keeps its frame list.
    const char* running = s_runningBuiltin;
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

void Runner_SetCrashBuiltinName(const char* name) { s_runningBuiltin = name; }
