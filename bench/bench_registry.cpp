// Look-up cost of CHashMap against the standard unordered map, and the cost
// of a built-in call through the table against a direct call of the routine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "runtime/Code_Builtin.h"
#include "runtime/Function_Registry.h"
#include "runtime/Hash_Map.h"

namespace {

// Keys as the slot maps hold them: slot numbers, spread a little.
std::vector<int32_t> Keys(int n)
{
    std::vector<int32_t> keys;
    for (int i = 0; i < n; ++i) keys.push_back(i * 3 + 1);
    return keys;
}

// Look-up order: a fixed shuffle of the keys, so both maps see the same walk.
std::vector<int32_t> Order(const std::vector<int32_t>& keys)
{
    std::vector<int32_t> order(keys);
    std::mt19937 rng(11);
    std::shuffle(order.begin(), order.end(), rng);
    return order;
}

void BM_HashMapFind_Ours(benchmark::State& state)
{
    const auto keys = Keys(static_cast<int>(state.range(0)));
    CHashMap<int32_t, void*> map(8);
    for (int32_t k : keys) map.Insert(k, reinterpret_cast<void*>(static_cast<intptr_t>(k)));
    const auto order = Order(keys);
    size_t i = 0;
    for (auto _ : state) {
        void** v = map.FindValue(order[i]);
        benchmark::DoNotOptimize(v);
        if (++i == order.size()) i = 0;
    }
}
BENCHMARK(BM_HashMapFind_Ours)->Arg(10)->Arg(100)->Arg(10000);

void BM_HashMapFind_Anchor(benchmark::State& state)
{
    const auto keys = Keys(static_cast<int>(state.range(0)));
    std::unordered_map<int32_t, void*> map;
    for (int32_t k : keys) map.emplace(k, reinterpret_cast<void*>(static_cast<intptr_t>(k)));
    const auto order = Order(keys);
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.find(order[i]);
        void* const* v = it == map.end() ? nullptr : &it->second;
        benchmark::DoNotOptimize(v);
        if (++i == order.size()) i = 0;
    }
}
BENCHMARK(BM_HashMapFind_Anchor)->Arg(10)->Arg(100)->Arg(10000);

// A built-in of three number arguments.
void Lerp(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    RValue_InitReal(&result, args[0].val + (args[1].val - args[0].val) * args[2].val);
}

void BM_BuiltinCall_Ours(benchmark::State& state)
{
    Function_FreeAll();
    Function_Add("lerp", Lerp, 3, 0);
    int32_t id = -1;
    Function_Find("lerp", &id);
    RValue a, b, t, result;
    RValue_InitReal(&a, 1);
    RValue_InitReal(&b, 5);
    RValue_InitReal(&t, 0.25);
    RValue_SetUndefined(&result);
    RValue* args[] = {&a, &b, &t};
    for (auto _ : state) {
        benchmark::DoNotOptimize(args);
        VM_CallBuiltin(nullptr, nullptr, &result, 3, id, args);
        benchmark::DoNotOptimize(result);
    }
    Function_FreeAll();
}
BENCHMARK(BM_BuiltinCall_Ours);

// The same routine called directly, through a pointer the compiler cannot see
// through, with its arguments already in an array.
void BM_BuiltinCall_Anchor(benchmark::State& state)
{
    PFUNC_BUILTIN routine = Lerp;
    RValue args[3], result;
    RValue_InitReal(&args[0], 1);
    RValue_InitReal(&args[1], 5);
    RValue_InitReal(&args[2], 0.25);
    RValue_SetUndefined(&result);
    for (auto _ : state) {
        benchmark::DoNotOptimize(routine);
        benchmark::DoNotOptimize(args);
        routine(result, nullptr, nullptr, 3, args);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BuiltinCall_Anchor);

}  // namespace
