// string_char_at over every character of a 10,000-character ASCII text, its
// routine called directly with an argument array and its result released
// each time, against building each one-character result as a shared
// std::string.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "library/text/String_Builtins.h"
#include "runtime/RValue.h"

namespace {

constexpr int kLength = 10000;

std::string MakeText()
{
    std::string s;
    s.reserve(kLength);
    for (int i = 0; i < kLength; ++i) s += static_cast<char>('!' + i % 90);
    return s;
}

void BM_StringCharAt_Ours(benchmark::State& state)
{
    const std::string text = MakeText();
    RValue args[2];
    args[0].flags = 0;
    RValue_InitString(&args[0], text.c_str());
    RValue result;
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        for (int i = 1; i <= kLength; ++i) {
            RValue_InitReal(&args[1], i);
            F_StringCharAt(result, nullptr, nullptr, 2, args);
            benchmark::DoNotOptimize(result.pStr);
            RValue_Release(&result);
        }
    }
    RValue_Free(&args[0]);
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_StringCharAt_Ours);

void BM_StringCharAt_Anchor(benchmark::State& state)
{
    const std::string text = MakeText();
    for (auto _ : state) {
        for (int i = 0; i < kLength; ++i) {
            auto one = std::make_shared<std::string>(text.substr(static_cast<size_t>(i), 1));
            benchmark::DoNotOptimize(one.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kLength);
}
BENCHMARK(BM_StringCharAt_Anchor);

}  // namespace
