// The main of every benchmark program: the engine's hooks are installed as
// the player installs them, then Google Benchmark runs.
#include <benchmark/benchmark.h>

#include "shell/Engine_Hooks.h"

int main(int argc, char** argv)
{
    Engine_InstallHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
