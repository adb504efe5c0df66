// Cost of copying and releasing script values against the standard library's
// shared string handle.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "runtime/RValue.h"

namespace {
const char* kText = "a script string of ordinary length";

// Copy + release of a string value: one reference added, one dropped.
void BM_StringValueCopy_Ours(benchmark::State& state)
{
    RValue src;
    src.flags = 0;
    RValue_InitString(&src, kText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        RValue copy;
        RValue_Copy(&copy, &src);
        benchmark::DoNotOptimize(copy);
        RValue_Free(&copy);
        benchmark::ClobberMemory();
    }
    RValue_Free(&src);
}
BENCHMARK(BM_StringValueCopy_Ours);

// Copy + reset of a std::shared_ptr<std::string>.
void BM_StringValueCopy_Anchor(benchmark::State& state)
{
    auto src = std::make_shared<std::string>(kText);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        std::shared_ptr<std::string> copy = src;
        benchmark::DoNotOptimize(copy);
        copy.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StringValueCopy_Anchor);

// Copy + release of a number value, in ns per operation.
void BM_NumberValueCopy_Report(benchmark::State& state)
{
    RValue src;
    RValue_InitReal(&src, 3.25);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&src);
        RValue copy;
        RValue_Copy(&copy, &src);
        benchmark::DoNotOptimize(copy);
        RValue_Free(&copy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NumberValueCopy_Report)->Unit(benchmark::kNanosecond);
}  // namespace
