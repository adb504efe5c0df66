// A census round as a level editor's step makes it: instance_number of a
// parent object, then instance_find of every index, through the registered
// routines (an argument array each, as compiled code hands them over), over
// 500 and 2,000 live instances of its three child objects; against a plain
// loop reading the ids of the same instances from an array. The ratio staying
// the same at both sizes shows the round is linear in the instances (a list
// gathered per call made it quadratic).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Bench_Builtins.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Names.h"
#include "world/Game_Builtins.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Instance_Pending.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace {

constexpr int32_t kParent = 0;
constexpr int32_t kChildren = 3;

using bench::Routine;

struct Census {
    CRoom room;
    std::vector<CInstance*> instances;

    explicit Census(int count)
    {
        Variable_InitTables(4, 6);
        Function_FreeAll();
        Game_RegisterBuiltins();
        Object_Add(kParent, "obj_tool", -1);
        for (int32_t c = 1; c <= kChildren; ++c) Object_Add(c, "obj_tool_kind", kParent);
        Room_SetCurrent(&room);
        for (int i = 0; i < count; ++i) {
            auto* inst = new CInstance(float(i), 0, 100001 + i, 1 + i % kChildren, true);
            CInstanceList::AddByDepth(&room.m_Active, inst);
            instances.push_back(inst);
        }
    }
    ~Census()
    {
        for (CInstance* inst : instances) {
            CInstanceList::Remove(&room.m_Active, inst);
            delete inst;
        }
        Room_SetCurrent(nullptr);
        Object_FreeAll();
        Instance_FreePendingLists();
        Function_FreeAll();
        TRObjectBase_FreeRecycled();
        VariableNames_FreeAll();
    }
};

void BM_InstanceFind_Ours(benchmark::State& state)
{
    Census census(static_cast<int>(state.range(0)));
    PFUNC_BUILTIN number = Routine("instance_number");
    PFUNC_BUILTIN find = Routine("instance_find");
    RValue args[2], result;
    RValue_InitReal(&args[0], kParent);
    RValue_InitReal(&result, 0);
    for (auto _ : state) {
        number(result, nullptr, nullptr, 1, args);
        const int32_t n = RValue_GetInt32(&result);
        double sum = 0;
        for (int32_t i = 0; i < n; ++i) {
            RValue_InitReal(&args[1], i);
            find(result, nullptr, nullptr, 2, args);
            sum += result.val;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstanceFind_Ours)->Arg(500)->Arg(2000);

void BM_InstanceFind_Anchor(benchmark::State& state)
{
    Census census(static_cast<int>(state.range(0)));
    const std::vector<CInstance*>& found = census.instances;
    benchmark::DoNotOptimize(found.data());
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < found.size(); ++i) sum += found[i]->m_id;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InstanceFind_Anchor)->Arg(500)->Arg(2000);

}  // namespace
