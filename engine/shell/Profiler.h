#pragma once
// Profiler of stages and code units.
struct Profiler {
    static void DumpAtExit();
    static void Free();
};
