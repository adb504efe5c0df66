// Interpreter benchmarks: nanoseconds per instruction of the decoded loop
// over pushes, pops and branches (VmDispatch, reported), and three programs
// against Lua 5.4 (VmFib, VmLoop, VmConcat). The dispatch unit is one long
// run of groups {push a double, store it into a local, push a boolean,
// branch on it}, so the entry's own cost is spread over many instructions.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "datafile/Assembler.h"
#include "runtime/Code_Unit.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Hooks.h"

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
        benchmark::DoNotOptimize(&result);
    }
    // Seconds per (instruction x 1e-9): nanoseconds per instruction.
    state.counters["ns_per_instruction"] = benchmark::Counter(
        double(kInstructions) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete unit;
}
BENCHMARK(BM_VmDispatch_Report)->Unit(benchmark::kMicrosecond);
}  // namespace

// ---------------------------------------------------------------- the interpreter against Lua 5.4
// The same three programs for our interpreter (assembled byte code run
// through VM_Execute) and for Lua 5.4 through its C API: recursive
// Fibonacci of 27 (VmFib), 50,000,000 iterations adding the counter into a
// local (VmLoop), and 1,000,000 iterations joining three 8-character texts
// into a local replaced each time (VmConcat). Both sides compile once and
// run the program once per iteration.
namespace {

const char* const kStrings[] = {"abcdefgh", "ijklmnop", "qrstuvwx"};

CCode* Assemble(const char* name, const std::string& source, int32_t locals)
{
    datafile::SAssembly a;
    std::string error;
    auto intern = [](std::string_view t) {
        for (int32_t i = 0; i < 3; ++i)
            if (t == kStrings[i]) return i;
        return 0;
    };
    if (!datafile::Assembler_Assemble(source, 17, intern, a, error)) return nullptr;
    CCode* c = new CCode(-1, false);
    c->m_name = name;
    c->m_code = new VMBuffer();
    c->m_code->m_size = static_cast<int32_t>(a.bytecode.size());
    c->m_code->m_code = static_cast<uint8_t*>(LX_ALLOC(a.bytecode.size()));
    memcpy(c->m_code->m_code, a.bytecode.data(), a.bytecode.size());
    c->m_code->m_ownsCode = true;
    c->m_localsCount = locals;
    return c;
}

const char* BenchStringText(int32_t index) { return index >= 0 && index < 3 ? kStrings[index] : ""; }

// fib(n): n < 2 ? n : fib(n - 1) + fib(n - 2), n the first argument. It
// keeps no locals, so its calls make none.
const char* const kFibSource =
    "push.v $=0$ #-13\npush.i 2\nset.i.v %1\nbf recurse\npush.v $=0$ #-13\nret.v\n"
    "recurse: push.v $=0$ #-13\npush.i 1\nsub.i.v\ncall.i 100000 #1\n"
    "push.v $=0$ #-13\npush.i 2\nsub.i.v\ncall.i 100000 #1\nadd.v.v\nret.v\n";

// s = 0; for (i = 1; i <= 50000000; i++) s += i;  s in local 0, i in local 1.
const char* const kLoopSource =
    "push.d 0\npop.v.d $=100000$ #-7\npush.d 1\npop.v.d $=100001$ #-7\n"
    "loop: push.l.v $=100000$ #-7\npush.l.v $=100001$ #-7\nadd.v.v\npop.v.v $=100000$ #-7\n"
    "push.l.v $=100001$ #-7\npush.d 1\nadd.d.v\ndup.v\npop.v.v $=100001$ #-7\n"
    "push.d 50000000\nset.d.v %2\nbt loop\npush.l.v $=100000$ #-7\n";

// a, b, c in locals 1 to 3; s = a + b + c a million times, s in local 0.
const char* const kConcatSource =
    "push.s \"abcdefgh\"\npop.v.s $=100001$ #-7\npush.s \"ijklmnop\"\npop.v.s $=100002$ #-7\n"
    "push.s \"qrstuvwx\"\npop.v.s $=100003$ #-7\npush.d 0\npop.v.d $=100004$ #-7\n"
    "loop: push.l.v $=100001$ #-7\npush.l.v $=100002$ #-7\nadd.v.v\npush.l.v $=100003$ #-7\nadd.v.v\n"
    "pop.v.v $=100000$ #-7\n"
    "push.l.v $=100004$ #-7\npush.d 1\nadd.d.v\ndup.v\npop.v.v $=100004$ #-7\n"
    "push.d 1000000\nset.d.v %1\nbt loop\npush.l.v $=100000$ #-7\n";

const char* const kLuaFib =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "return fib(27)\n";
const char* const kLuaLoop = "local s = 0\nfor i = 1, 50000000 do s = s + i end\nreturn s\n";
const char* const kLuaConcat =
    "local a, b, c = 'abcdefgh', 'ijklmnop', 'qrstuvwx'\nlocal s\n"
    "for i = 1, 1000000 do s = a .. b .. c end\nreturn s\n";

// Runs our unit once per iteration; `args` real arguments.
void RunOurs(benchmark::State& state, CCode* unit, double argument, bool withArgument)
{
    if (!unit) {
        state.SkipWithError("the benchmark unit did not assemble");
        return;
    }
    VMShellHooks hooks = VM_ShellHooks();
    const VMShellHooks saved = hooks;
    hooks.stringText = BenchStringText;
    VM_SetShellHooks(&hooks);
    for (auto _ : state) {
        RValue arg, result;
        RValue_InitReal(&arg, argument);
        RValue_InitUnset(&result);
        VM_Execute(unit, nullptr, nullptr, &result, nullptr, withArgument ? 1 : 0, withArgument ? &arg : nullptr,
                   nullptr);
        // The whole result is kept alive by its address: DoNotOptimize of
        // the union's double member (a read-write memory operand) lets GCC
        // write a stale copy of those 8 bytes back over a text's pointer,
        // which the free below then wrote through.
        benchmark::DoNotOptimize(&result);
        RValue_Free(&result);
    }
    VM_SetShellHooks(&saved);
}

void RunLua(benchmark::State& state, const char* chunk)
{
    lua_State* L = luaL_newstate();
    if (luaL_loadstring(L, chunk) != LUA_OK) {
        state.SkipWithError("the Lua chunk did not compile");
        lua_close(L);
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            state.SkipWithError("the Lua chunk failed");
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

void BM_VmFib_Ours(benchmark::State& state)
{
    CCode* fib = Assemble("fib", kFibSource, 0);
    if (fib) fib->m_argumentFlags |= 4;
    Script_ClearTable();
    Script_SizeTable(1);
    Script_NewAt(0)->m_code = fib;
    Script_SetName(0, "fib");
    RunOurs(state, fib, 27, true);
    Script_ClearTable();  // the table owns the unit
}

void BM_VmFib_Anchor(benchmark::State& state) { RunLua(state, kLuaFib); }

void BM_VmLoop_Ours(benchmark::State& state)
{
    CCode* unit = Assemble("loop", kLoopSource, 2);
    RunOurs(state, unit, 0, false);
    delete unit;
}

void BM_VmLoop_Anchor(benchmark::State& state) { RunLua(state, kLuaLoop); }

void BM_VmConcat_Ours(benchmark::State& state)
{
    CCode* unit = Assemble("concat", kConcatSource, 5);
    RunOurs(state, unit, 0, false);
    delete unit;
}

void BM_VmConcat_Anchor(benchmark::State& state) { RunLua(state, kLuaConcat); }

BENCHMARK(BM_VmFib_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmFib_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmLoop_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmLoop_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmConcat_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmConcat_Anchor)->Unit(benchmark::kMillisecond);

}  // namespace
