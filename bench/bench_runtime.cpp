// Run-time core benchmarks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "runtime/Crc32.h"

// ------------------------------------------------------------------ Crc32
// CRC-32 over 64 MiB of pseudo-random bytes: ours (no final inversion)
// against zlib's crc32 on the same bytes.
namespace crc32_bench {

constexpr size_t kBytes = size_t(64) << 20;

const std::vector<uint8_t>& Data()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kBytes);
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (auto& b : d) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            b = uint8_t(x >> 24);
        }
        return d;
    }();
    return data;
}

void BM_Crc32_Ours(benchmark::State& state)
{
    const auto& d = Data();
    Crc32_InitTable();
    for (auto _ : state) benchmark::DoNotOptimize(Crc32_Compute(d.data(), d.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_Crc32_Ours)->Unit(benchmark::kMillisecond);

void BM_Crc32_Anchor(benchmark::State& state)
{
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, d.data(), d.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_Crc32_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace crc32_bench
// ---------------------------------------------------------------- end Crc32

BENCHMARK_MAIN();
