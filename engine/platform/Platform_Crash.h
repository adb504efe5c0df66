#pragma once
// Faults of the process (bad memory access, illegal instruction, arithmetic
// fault, abort) handed to one reporter on a stack of its own. The reporter
// runs inside a signal handler: it may only call the writers below and end
// the process.
#include <cstddef>

enum CrashKind {
    CRASH_MEMORY_ACCESS,
    CRASH_ILLEGAL_INSTRUCTION,
    CRASH_INTEGER_DIVIDE,
    CRASH_ARITHMETIC,  // any other arithmetic fault
    CRASH_ABORT,
    CRASH_OTHER,
};

struct CrashFault {
    CrashKind kind;
    int signal;           // the system's number of the fault
    const void* address;  // the faulting address, or null
};

// Installs the reporter for every fault. Only the first fault is reported: a
// fault inside the report, a fault on another thread meanwhile, or a report
// still running after a second ends the process with exit code 1.
void Crash_InstallReporter(void (*report)(const CrashFault& fault));
// Writes a text to standard output without allocating.
void Crash_Write(const char* text);
// Ends the process at once with the code (no exit handlers run).
[[noreturn]] void Crash_Exit(int code);
