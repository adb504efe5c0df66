// Buffer and digest speed: byte-at-a-time typed writes of a grow buffer
// against a bare vector, and MD5 against OpenSSL.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/buffer/Buffer_Standard.h"
#include "library/digest/Digest_Md5.h"

namespace {

constexpr int32_t kWriteBytes = 16 << 20;

// 16 MiB written one byte at a time through the typed write of a grow buffer
// that starts at one byte and doubles.
void BM_BufferWriteU8_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        IBuffer* b = new Buffer_Standard(1, eBuffer_Grow, 1);
        benchmark::DoNotOptimize(b);  // a real virtual call per byte
        RValue v;
        for (int32_t i = 0; i < kWriteBytes; ++i) {
            RValue_InitReal(&v, (double)(i & 255));
            b->Write(eBuffer_U8, &v);
        }
        benchmark::DoNotOptimize(b->m_pData);
        delete b;
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kWriteBytes);
}
BENCHMARK(BM_BufferWriteU8_Ours)->Unit(benchmark::kMillisecond);

// The same semantic work without our buffer: convert the double to a byte,
// bounds-check, store through one indirect call into a vector that doubles.
struct ByteSink {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(1);
    size_t position = 0;
};

__attribute__((noinline)) int StoreByte(ByteSink* sink, double d)
{
    const uint8_t byte = (uint8_t)(int32_t)d;
    if (sink->position >= sink->bytes.size()) sink->bytes.resize(std::max<size_t>(1, sink->bytes.size() * 2));
    sink->bytes[sink->position++] = byte;
    return 0;
}

void BM_BufferWriteU8_Anchor(benchmark::State& state)
{
    for (auto _ : state) {
        ByteSink sink;
        int (*store)(ByteSink*, double) = StoreByte;
        benchmark::DoNotOptimize(store);  // an indirect call per byte
        for (int32_t i = 0; i < kWriteBytes; ++i) store(&sink, (double)(i & 255));
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kWriteBytes);
}
BENCHMARK(BM_BufferWriteU8_Anchor)->Unit(benchmark::kMillisecond);

constexpr size_t kMd5Bytes = 64u << 20;

const std::vector<uint8_t>& Md5Input()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kMd5Bytes);
        uint32_t x = 12345;
        for (auto& b : d) {
            x = x * 1103515245u + 12345u;
            b = (uint8_t)(x >> 16);
        }
        return d;
    }();
    return data;
}

void BM_Md5_Ours(benchmark::State& state)
{
    const auto& data = Md5Input();
    for (auto _ : state) {
        Md5Context ctx;
        Md5_Init(&ctx);
        Md5_Update(&ctx, data.data(), data.size());
        Md5_Final(&ctx);
        benchmark::DoNotOptimize(ctx.digest);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_Md5_Ours)->Unit(benchmark::kMillisecond);

void BM_Md5_Anchor(benchmark::State& state)
{
    const auto& data = Md5Input();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_Md5_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
