// Interpreter benchmark: nanoseconds per instruction of the decoded loop
// over pushes, pops and branches (VmDispatch, reported). The unit is one
// long run of groups {push a double, store it into a local, push a boolean,
// branch on it}, so the entry's own cost is spread over many instructions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "datafile/Assembler.h"
#include "runtime/Code_Unit.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"

namespace {
constexpr int kGroups = 2000;
constexpr int kInstructions = kGroups * 4 + 1;

CCode* DispatchUnit()
{
    std::string source;
    for (int i = 0; i < kGroups; ++i) {
        const std::string next = "g" + std::to_string(i);
        source += "push.d 1.5\npop.v.d $=100000$ #-7\npush.b " + std::string(i % 2 ? "true" : "false") + "\n";
        source += std::string(i % 2 ? "bt " : "bf ") + next + "\n" + next + ":\n";
    }
    source += "push.v $=100000$ #-7\n";
    datafile::SAssembly a;
    std::string error;
    if (!datafile::Assembler_Assemble(source, 17, [](std::string_view) { return 0; }, a, error)) return nullptr;
    CCode* c = new CCode(-1, false);
    c->m_name = "bench_dispatch";
    c->m_code = new VMBuffer();
    c->m_code->m_size = static_cast<int32_t>(a.bytecode.size());
    c->m_code->m_code = static_cast<uint8_t*>(LX_ALLOC(a.bytecode.size()));
    memcpy(c->m_code->m_code, a.bytecode.data(), a.bytecode.size());
    c->m_code->m_ownsCode = true;
    c->m_localsCount = 1;
    return c;
}

void BM_VmDispatch_Report(benchmark::State& state)
{
    CCode* unit = DispatchUnit();
    if (!unit) {
        state.SkipWithError("the benchmark unit did not assemble");
        return;
    }
    for (auto _ : state) {
        RValue result;
        RValue_InitUnset(&result);
        VM_Execute(unit, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(result.val);
    }
    // Seconds per (instruction x 1e-9): nanoseconds per instruction.
    state.counters["ns_per_instruction"] = benchmark::Counter(
        double(kInstructions) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete unit;
}
BENCHMARK(BM_VmDispatch_Report)->Unit(benchmark::kMicrosecond);
}  // namespace
