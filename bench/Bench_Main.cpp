// The main of every benchmark program: the engine's hooks are installed as
// the player installs them, then Google Benchmark runs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "shell/Engine_Hooks.h"

int main(int argc, char** argv)
{
    // The C library moves its thresholds for mapping and trimming memory
    // after each large block is freed, so a case would run on a heap shaped by
    // whichever cases freed memory before it (a JSON parse ran 7x slower
    // alone than after another case). Fixed thresholds keep the heap of every
    // case alike: freed memory stays with the process, as in a game that has
    // run a while.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    Engine_InstallHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
