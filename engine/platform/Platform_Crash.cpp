#include "platform/Platform_Crash.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

#include "platform/Platform_Files.h"

namespace {
alignas(16) char s_altStack[64 * 1024];
void (*s_report)(const CrashFault&) = nullptr;

CrashKind KindOf(int sig, int code)
{
    switch (sig) {
    case SIGSEGV:
    case SIGBUS: return CRASH_MEMORY_ACCESS;
    case SIGILL: return CRASH_ILLEGAL_INSTRUCTION;
    case SIGFPE: return code == FPE_INTDIV ? CRASH_INTEGER_DIVIDE : CRASH_ARITHMETIC;
    case SIGABRT: return CRASH_ABORT;
    default: return CRASH_OTHER;
    }
}

void OnFault(int sig, siginfo_t* info, void*)
{
    const CrashFault fault = {KindOf(sig, info ? info->si_code : 0), sig, info ? info->si_addr : nullptr};
    if (s_report) s_report(fault);
    _exit(1);
}
}  // namespace

void Crash_InstallReporter(void (*report)(const CrashFault& fault))
{
    s_report = report;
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

void Crash_Write(const char* text) { Files_WriteStandardOutput(text, strlen(text)); }

void Crash_Exit(int code) { _exit(code); }
