#include "platform/Platform_Crash.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <pthread.h>
#include <unistd.h>

#include "platform/Platform_Files.h"

namespace {
alignas(16) char s_altStack[64 * 1024];
void (*s_report)(const CrashFault&) = nullptr;
// Set by the first fault. The report reads state the fault may have damaged
// and writes to an output nobody may be reading: a second fault (in the
// report or on another thread) and a report that does not finish within a
// second both end the process with the same code instead of waiting.
std::atomic<int> s_reporting{0};
constexpr unsigned kReportSeconds = 1;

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

void OnReportTimeout(int) { _exit(1); }

// The watchdog of the report: its signal is let through on this thread, so a
// write blocked on a full pipe is interrupted too.
void StartWatchdog()
{
    struct sigaction sa{};
    sa.sa_handler = OnReportTimeout;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(kReportSeconds);
}

void OnFault(int sig, siginfo_t* info, void*)
{
    if (s_reporting.exchange(1) != 0) _exit(1);
    StartWatchdog();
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
    // No deferring: a fault inside the report enters the handler again and
    // ends the process at once, where a blocked fault would dump core.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
}

void Crash_Write(const char* text) { Files_WriteStandardOutput(text, strlen(text)); }

void Crash_Exit(int code) { _exit(code); }
