// Run-time core benchmarks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <double-conversion/double-conversion.h>
#include <zlib.h>

#include "runtime/Crc32.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/object/JS_Convert.h"

namespace {

// ---------------------------------------------------------------- PoolAlloc
// Allocation and free of 16..512-byte blocks with 64 blocks live: each step
// frees one live block and allocates a new one in its place. Sizes and slots
// follow one fixed pseudo-random sequence, the same for both cases.

constexpr size_t kLive = 64;
constexpr size_t kSteps = 4096;  // length of the sequence (a power of two)

struct PoolAllocPattern {
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> slots;
    PoolAllocPattern()
    {
        uint32_t x = 0x2545F491u;
        auto next = [&x] {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x;
        };
        for (size_t i = 0; i < kSteps; ++i) {
            sizes.push_back(16 + next() % (512 - 16 + 1));
            slots.push_back(next() % kLive);
        }
    }
};

const PoolAllocPattern& Pattern()
{
    static const PoolAllocPattern pattern;
    return pattern;
}

void BM_PoolAlloc_Ours(benchmark::State& state)
{
    const PoolAllocPattern& pat = Pattern();
    void* live[kLive];
    for (size_t i = 0; i < kLive; ++i) live[i] = MemoryManager::Alloc(pat.sizes[i], __FILE__, __LINE__, false);
    size_t step = 0;
    for (auto _ : state) {
        const uint32_t slot = pat.slots[step];
        const uint32_t size = pat.sizes[step];
        step = (step + 1) & (kSteps - 1);
        MemoryManager::Free(live[slot]);
        auto* p = static_cast<unsigned char*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
        p[0] = static_cast<unsigned char>(size);
        live[slot] = p;
        benchmark::DoNotOptimize(p);
    }
    for (void* p : live) MemoryManager::Free(p);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_PoolAlloc_Ours);

void BM_PoolAlloc_Anchor(benchmark::State& state)
{
    const PoolAllocPattern& pat = Pattern();
    std::recursive_mutex lock;
    void* live[kLive];
    for (size_t i = 0; i < kLive; ++i) live[i] = malloc(pat.sizes[i]);
    size_t step = 0;
    for (auto _ : state) {
        const uint32_t slot = pat.slots[step];
        const uint32_t size = pat.sizes[step];
        step = (step + 1) & (kSteps - 1);
        lock.lock();
        free(live[slot]);
        lock.unlock();
        lock.lock();
        auto* p = static_cast<unsigned char*>(malloc(size));
        lock.unlock();
        p[0] = static_cast<unsigned char>(size);
        live[slot] = p;
        benchmark::DoNotOptimize(p);
    }
    for (void* p : live) free(p);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_PoolAlloc_Anchor);

}  // namespace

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

// ---------------------------------------------------------------- JsNumberToString
// ToString of 1,000,000 doubles of mixed magnitudes (whole numbers, fractions,
// tiny and huge values, negatives), against double-conversion's shortest form
// of the same values written into a buffer.
namespace js_number_bench {

const std::vector<double>& Numbers()
{
    static const std::vector<double> numbers = [] {
        std::vector<double> v;
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 1000000; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const double unit = double(x >> 11) / double(1ull << 53);
            switch (i % 5) {
            case 0: v.push_back(double(int64_t(x % 100000))); break;
            case 1: v.push_back(unit * 1000.0); break;
            case 2: v.push_back(unit * 1e-9); break;
            case 3: v.push_back(unit * 1e30); break;
            default: v.push_back(-unit * 7.0); break;
            }
        }
        return v;
    }();
    return numbers;
}

void BM_JsNumberToString_Ours(benchmark::State& state)
{
    const auto& numbers = Numbers();
    for (auto _ : state) {
        for (double d : numbers) {
            RValue in, out;
            RValue_InitReal(&in, d);
            JS_ToString(&out, &in);
            benchmark::DoNotOptimize(out.pStr);
            RValue_Free(&out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(numbers.size()));
}
BENCHMARK(BM_JsNumberToString_Ours)->Unit(benchmark::kMillisecond);

void BM_JsNumberToString_Anchor(benchmark::State& state)
{
    const auto& numbers = Numbers();
    const auto& converter = double_conversion::DoubleToStringConverter::EcmaScriptConverter();
    char buffer[64];
    for (auto _ : state) {
        for (double d : numbers) {
            double_conversion::StringBuilder builder(buffer, sizeof buffer);
            converter.ToShortest(d, &builder);
            benchmark::DoNotOptimize(builder.Finalize());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(numbers.size()));
}
BENCHMARK(BM_JsNumberToString_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace js_number_bench
// ---------------------------------------------------------------- end JsNumberToString
