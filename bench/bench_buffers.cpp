// Buffer and digest speed: MD5 against OpenSSL.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "library/Digest_Md5.h"

namespace {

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

BENCHMARK_MAIN();
