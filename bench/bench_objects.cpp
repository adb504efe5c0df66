// Instance variable read + write by variable id on a real CInstance (the
// path compiled game code takes through the variable accessors) against the
// same accessors over an instance whose variables live in a standard
// unordered map from slot to value: the same id checks and value copy rules,
// so the difference is where and how the slot is found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "runtime/Array_Ref.h"
#include "world/Instance.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "runtime/Variable_Names.h"

namespace {

constexpr int32_t kVariables = 24;

// A fixed shuffle of slot numbers, the same for both sides.
std::vector<int32_t> Order()
{
    std::vector<int32_t> order;
    for (int r = 0; r < 8; ++r)
        for (int32_t s = 0; s < kVariables; ++s) order.push_back(s);
    std::mt19937 rng(5);
    std::shuffle(order.begin(), order.end(), rng);
    return order;
}

void BM_InstanceVariable_Ours(benchmark::State& state)
{
    Variable_InitTables(4, kVariables);
    auto* inst = new CInstance(0, 0, 100001, -1, false);
    RValue v;
    for (int32_t s = 0; s < kVariables; ++s) {
        RValue_InitReal(&v, s);
        Variable_SetValue(inst, kVariableSlotBase + s, ARRAY_INDEX_NONE, &v);
    }
    const auto order = Order();
    RValue r;
    RValue_SetUndefined(&r);
    size_t i = 0;
    for (auto _ : state) {
        const int32_t id = kVariableSlotBase + order[i];
        Variable_GetValue(inst, id, ARRAY_INDEX_NONE, &r);
        r.val += 1;
        Variable_SetValue(inst, id, ARRAY_INDEX_NONE, &r);
        if (++i == order.size()) i = 0;
    }
    benchmark::DoNotOptimize(r);
    RValue_Free(&r);
    delete inst;
    VariableNames_FreeAll();
}
BENCHMARK(BM_InstanceVariable_Ours);

// The anchor's instance and its accessors, shaped as the engine's: ids below
// 10000 are built-in variables (none here), slot = id - 100000, a missing
// slot is made unset.
struct MapInstance {
    std::unordered_map<int32_t, RValue> vars;
};

RValue* MapSlot(MapInstance* inst, int32_t id)
{
    const int32_t slot = id - kVariableSlotBase;
    if (slot < 0) return nullptr;
    auto it = inst->vars.find(slot);
    if (it == inst->vars.end()) {
        RValue unset;
        RValue_InitUnset(&unset);
        it = inst->vars.emplace(slot, unset).first;
    }
    return &it->second;
}

[[gnu::noinline]] bool MapGetValue(MapInstance* inst, int32_t id, int32_t arrayIndex, RValue* result)
{
    if (id < kVariableBuiltinLimit) return false;
    RValue* slot = MapSlot(inst, id);
    return slot && RValue_GetArrayElement(result, slot, arrayIndex);
}

[[gnu::noinline]] bool MapSetValue(MapInstance* inst, int32_t id, int32_t arrayIndex, RValue* value)
{
    if (id < kVariableBuiltinLimit) return false;
    RValue* slot = MapSlot(inst, id);
    if (slot) RValue_SetArrayElement(slot, value, arrayIndex);
    return true;
}

void BM_InstanceVariable_Anchor(benchmark::State& state)
{
    MapInstance inst;
    RValue v;
    for (int32_t s = 0; s < kVariables; ++s) {
        RValue_InitReal(&v, s);
        MapSetValue(&inst, kVariableSlotBase + s, ARRAY_INDEX_NONE, &v);
    }
    const auto order = Order();
    RValue r;
    RValue_SetUndefined(&r);
    size_t i = 0;
    for (auto _ : state) {
        const int32_t id = kVariableSlotBase + order[i];
        MapGetValue(&inst, id, ARRAY_INDEX_NONE, &r);
        r.val += 1;
        MapSetValue(&inst, id, ARRAY_INDEX_NONE, &r);
        if (++i == order.size()) i = 0;
    }
    benchmark::DoNotOptimize(r);
    RValue_Free(&r);
    for (auto& [k, value] : inst.vars) RValue_Free(&value);
}
BENCHMARK(BM_InstanceVariable_Anchor);

}  // namespace
