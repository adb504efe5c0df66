// The interpreter's loop, frames and instructions: constants and variables
// pushed and stored, dup and swap, branches, calls of built-ins and
// scripts, returns, with-blocks, try records, the error road and the stack.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Interpreter_Fixture.h"
#include "runtime/Function_Registry.h"
#include "runtime/Object_Base.h"
#include "runtime/Script_Main.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Exception.h"
#include "runtime/object/JS_Runtime_Builtins.h"
#include "runtime/vm/Code_Format.h"
#include "runtime/vm/VM_Debug.h"
#include "runtime/vm/VM_Listing.h"
#include "runtime/vm/VM_Switches.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Console.h"
#include "runtime/Profiler.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "support/Ordinary_Objects.h"

using namespace vmtest;

namespace {

// Local slots 0 and 1 of the running call.
const std::string L0 = "$=100000$ #-7";
const std::string L1 = "$=100001$ #-7";

double Real(const RValue& v) { return RValue_GetReal(&v); }

// Every built-in the tests call: the sum of the arguments, and a record of
// the self each call saw.
std::vector<TRObjectBase*> s_selves;
void F_Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += RValue_GetReal(&args[i]);
    RValue_InitReal(&result, sum);
}
void F_Self(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    s_selves.push_back(reinterpret_cast<TRObjectBase*>(self));
    RValue_InitReal(&result, 0);
}

// Empties the stack pool from inside a running entry, noting the heap bytes
// in use before and after.
int64_t s_poolBytes[2];
void F_FreePool(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    s_poolBytes[0] = MemoryManager::BytesInUse();
    VM_FreeStackPool();
    s_poolBytes[1] = MemoryManager::BytesInUse();
    RValue_InitReal(&result, 0);
}

// How far the running call's try list sits from a pointer's alignment
// (-1 when there is no list).
int64_t s_listMisalignment = 0;
void F_TryListAlignment(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    JSTryRecord** list = JS_CurrentTryList();
    s_listMisalignment = list ? int64_t(reinterpret_cast<uintptr_t>(list) % alignof(JSTryRecord*)) : -1;
    RValue_InitReal(&result, 0);
}

// How far a built-in's argument array and the running script's arguments
// sit from a value's alignment (-1 for none); the result is the sum of the
// built-in's arguments.
int64_t s_builtinArgsOff = -1, s_scriptArgsOff = -1;
void F_ArgumentPlaces(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    s_builtinArgsOff = argc > 0 ? int64_t(reinterpret_cast<uintptr_t>(args) % alignof(RValue)) : -1;
    s_scriptArgsOff = g_Arguments ? int64_t(reinterpret_cast<uintptr_t>(g_Arguments) % alignof(RValue)) : -1;
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += args[i].val;
    RValue_InitReal(&result, sum);
}

// The running call's frame record as the debugger's frame view reads it,
// with the state of the entry it belongs to.
struct FrameSeen {
    VMFrame frame;
    const uint8_t* blockEnd;
    const uint8_t* callerFrame;
    const RValue* callerArguments;
    // The running call's own arguments, where they are in use and where
    // its record says they are.
    const RValue* arguments;
    int32_t argumentCount;
    const RValue* recordArguments;
    int32_t recordArgumentCount;
    TRObjectBase* locals;
    int32_t localsGiven;
};
std::vector<FrameSeen> s_framesSeen;
// The state of the running entry where this built-in is called.
struct StateSeen {
    const uint8_t* frame;
    const RValue* arguments;
    int32_t argumentCount;
    TRObjectBase* locals;
    int32_t localsGiven;
};
StateSeen s_stateSeen;
void F_FrameView(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const VMExec* e = g_VMCurrent;
    FrameSeen seen;
    memcpy(&seen.frame, e->frame, sizeof seen.frame);
    seen.blockEnd = e->stackBlock + e->blockSize;
    seen.callerFrame = VM_CallerFrame(e->frame);
    seen.callerArguments = seen.callerFrame ? VM_FrameArguments(seen.callerFrame) : nullptr;
    seen.arguments = g_Arguments;
    seen.argumentCount = g_ArgumentCount;
    seen.recordArguments = VM_FrameArguments(e->frame);
    seen.recordArgumentCount = VM_FrameArgumentCount(e->frame);
    seen.locals = e->locals;
    seen.localsGiven = e->localsGiven;
    s_framesSeen.push_back(seen);
    RValue_InitReal(&result, 0);
}
void F_StateView(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const VMExec* e = g_VMCurrent;
    s_stateSeen = {e->frame, g_Arguments, g_ArgumentCount, e->locals, e->localsGiven};
    RValue_InitReal(&result, 0);
}

// Counts its calls; vm_inner runs s_inner in an entry of its own.
int32_t s_count = 0;
CCode* s_inner = nullptr;
void F_Count(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    ++s_count;
    RValue_InitReal(&result, 0);
}
void F_RunInner(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    RValue_InitUnset(&result);
    VM_Execute(s_inner, nullptr, nullptr, &result, nullptr, 0, nullptr, nullptr);
}

int32_t BuiltinId(const char* name)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    return id;
}

class VMExecTest : public VMFixture {
protected:
    void SetUp() override
    {
        VMFixture::SetUp();
        Function_FreeAll();
        Function_Add("vm_sum", F_Sum, -1, 0);
        Function_Add("vm_self", F_Self, -1, 0);
        Function_Add("vm_freepool", F_FreePool, 0, 0);
        Function_Add("vm_trylist", F_TryListAlignment, 0, 0);
        Function_Add("vm_argsat", F_ArgumentPlaces, -1, 0);
        Function_Add("vm_frame", F_FrameView, 0, 0);
        Function_Add("vm_state", F_StateView, 0, 0);
        Function_Add("vm_count", F_Count, 0, 0);
        Function_Add("vm_inner", F_RunInner, 0, 0);
        JS_RegisterRuntimeHelpers();
        s_selves.clear();
    }
    void TearDown() override
    {
        Script_ClearTable();
        Function_FreeAll();
        JS_ExceptionReset();
        JS_SetFrameHooks(nullptr);
        VMFixture::TearDown();
    }
    std::string Call(const char* name, int n) { return "call.i " + std::to_string(BuiltinId(name)) + " #" + std::to_string(n); }
    // Scripts 0.. of the script table run the given units.
    void Scripts(std::vector<CCode*> units)
    {
        Script_ClearTable();
        Script_SizeTable((int32_t)units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            CScript* s = Script_NewAt((int32_t)i);
            s->m_code = units[i];
            Script_SetName((int32_t)i, units[i]->m_name);
        }
        // The table owns the units now.
        for (CCode* u : units) std::erase(m_units, u);
    }
};

TEST_F(VMExecTest, ConstantsAreStoredAsTheirValues)
{
    struct Case {
        std::string push;
        const char* store;
        uint32_t kind;
        double value;
    };
    const Case cases[] = {
        {"push.d 2.5", "pop.v.d", VALUE_REAL, 2.5},
        {"push.i -7", "pop.v.i", VALUE_REAL, -7},
        {"push.e -3", "pop.v.i", VALUE_REAL, -3},
        {"push.i.e #9", "pop.v.i", VALUE_REAL, 9},
        {"push.l 5000000000", "pop.v.l", VALUE_INT64, 5e9},
        {"push.b true", "pop.v.b", VALUE_BOOL, 1},
        {"push.b false", "pop.v.b", VALUE_BOOL, 0},
    };
    for (const Case& c : cases) {
        RValue r = Run(c.push + "\n" + c.store + " " + L0 + "\npush.v " + L0 + "\n");
        EXPECT_EQ(r.Kind(), c.kind) << c.push;
        EXPECT_EQ(Real(r), c.value) << c.push;
        RValue_Free(&r);
    }
    RValue s = Run("push.s \"text\"\npop.v.s " + L0 + "\npush.v " + L0 + "\n");
    EXPECT_STREQ(RValue_GetStringText(&s), "text");
    RValue_Free(&s);
    EXPECT_TRUE(ScriptErrors().empty());
}

// The text table of a condition under evaluation: "boss" at 1 only.
const char* ConditionText(int32_t index) { return index == 1 ? "boss" : nullptr; }

TEST_F(VMExecTest, DebuggerTextsComeFromTheConditionsTableAndAreNullWithoutOne)
{
    const std::string src = "push.ds 1\npop.v.s " + L0 + "\npush.v " + L0 + "\n";
    VMDebugState& debug = VM_DebugState();
    debug.conditionText = ConditionText;
    RValue held = Run(src);
    RValue missing = Run("push.ds 2\npop.v.s " + L0 + "\npush.v " + L0 + "\n");
    debug.conditionText = nullptr;
    RValue outside = Run(src);
    EXPECT_STREQ(RValue_GetStringText(&held), "boss");
    // A string value whose reference is null, as the pop stores it.
    for (const RValue* v : {&missing, &outside}) {
        EXPECT_EQ(v->Kind(), (uint32_t)VALUE_STRING);
        EXPECT_EQ(v->pStr, nullptr);
    }
    for (RValue* v : {&held, &missing, &outside}) RValue_Free(v);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, SelfVariablesAndIntegerWideningRoundTrip)
{
    TRObjectBase* self = TRObjectBase_Allocate(4, VALUE_UNSET, true);
    RValue r = Run(Make("unit", "push.i 41\nconv.i.v\npop.v.v $=100002$ #-1\npush.v $=100002$ #-1\n"), self);
    EXPECT_EQ(Real(r), 41);
    EXPECT_EQ(Real(*self->PeekSlot(2)), 41);
    RValue_Free(&r);
    TRObjectBase_Free(self, false);
}

TEST_F(VMExecTest, BranchesFollowPushedBooleans)
{
    struct Case {
        const char* flag;
        const char* branch;
        double expected;
    };
    const Case cases[] = {{"true", "bt", 2}, {"false", "bt", 1}, {"true", "bf", 1}, {"false", "bf", 2}};
    for (const Case& c : cases) {
        const std::string src = std::string("push.b ") + c.flag + "\n" + c.branch + " taken\n" +
                                "push.d 1\npop.v.d " + L0 + "\nb done\n" +
                                "taken: push.d 2\npop.v.d " + L0 + "\n" +
                                "done: push.v " + L0 + "\n";
        RValue r = Run(src);
        EXPECT_EQ(Real(r), c.expected) << c.flag << " " << c.branch;
    }
}

TEST_F(VMExecTest, BranchesPumpMessagesOnEvery4096thWhetherOrNotTheyJump)
{
    static int pumps = 0;
    VMShellHooks hooks = VM_ShellHooks();
    hooks.pumpMessages = [] { ++pumps; };
    VM_SetShellHooks(&hooks);
    pumps = 0;
    // Twenty branches that do not jump, from 10 below the 4,096th.
    g_VMCounters.branches = 4096 * 7 - 10;
    std::string src;
    for (int i = 0; i < 20; ++i) src += "push.b false\nbt away\n";
    src += "away: push.d 1\npopz.d\n";
    Run(src);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(g_VMCounters.branches, 4096u * 7 + 10);
}

TEST_F(VMExecTest, DupCopiesAndSwapMovesValues)
{
    RValue r = Run("push.d 4\ndup.d #0\npop.v.d " + L0 + "\npop.v.d " + L1 + "\npush.v " + L1 + "\n");
    EXPECT_EQ(Real(r), 4);
    // Swap mode: the top value moves below the next one.
    RValue s = Run("push.d 1\npop.v.d " + L0 + "\npush.d 2\npop.v.d " + L1 + "\n" +
                   "push.v " + L0 + "\npush.v " + L1 + "\ndup.v #0x0111\npop.v.v " + L0 + "\npopz.v\npush.v " + L0 + "\n");
    EXPECT_EQ(Real(s), 1);
    Run("push.d 1\ndup.d #0x0111\n");
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Argument type 0 currently unhandled by DoDup swap mode");
}

TEST_F(VMExecTest, BuiltinCallsTakeTheirArgumentsAndLeaveTheResult)
{
    RValue r = Run("push.i 2\nconv.i.v\npush.i 3\nconv.i.v\n" + Call("vm_sum", 2) + "\n");
    EXPECT_EQ(Real(r), 5);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, ScriptsTakeArgumentsAndReturnResults)
{
    // Script 0 adds its two arguments; script 1 ends without ret.
    CCode* add = Make("add", "push.v $=0$ #-13\npush.v $=1$ #-13\n" + Call("vm_sum", 2) + "\nret.v\n");
    CCode* none = Make("none", "push.d 1\npopz.d\n");
    Scripts({add, none});
    const std::vector<std::pair<std::string, double>> cases = {
        {"call.i 100000 #2", 7},
        {"call.i 100001 #2", 0},
        {"call.i 499999 #3", 7},
    };
    for (const auto& [call, expected] : cases) {
        std::string src = "push.i 4\nconv.i.v\npush.i 3\nconv.i.v\n";
        if (call.find("499999") != std::string::npos) src += "push.i 0\nconv.i.v\n";
        RValue r = Run(src + call + "\n");
        EXPECT_EQ(Real(r), expected) << call;
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, ACallStartsAtItsUnitsOffsetAndTheCallerIsItselfAgainAfterAnotherUnitReturns)
{
    // "two" and "rec" start past a leading return of 9 (offset 20): a call
    // that started at the code's first word would answer 9.
    const std::string lead = "push.d 9\nconv.d.v\nret.v\n";
    CCode* two = Make("two", lead + "push.d 2\nconv.d.v\nret.v\n");
    CCode* outer = Make("outer", "call.i 100000 #0\npopz.v\nb 0x100\n");
    // rec(n) = n < 1 ? 100 : two() + rec(n - 1): each recursion follows a
    // return from another unit.
    CCode* rec = Make("rec", lead + "push.v $=0$ #-13\npush.i 1\nset.i.v %1\nbf recurse\npush.d 100\nconv.d.v\nret.v\n"
                                    "recurse: call.i 100000 #0\npush.v $=0$ #-13\npush.i 1\nsub.i.v\n"
                                    "call.i 100002 #1\nadd.v.v\nret.v\n");
    two->m_codeOffset = rec->m_codeOffset = 20;
    Scripts({two, outer, rec});
    EXPECT_EQ(Real(Run("push.i 3\nconv.i.v\ncall.i 100002 #1\n")), 106);
    EXPECT_TRUE(ScriptErrors().empty());
    // An error after the return names the caller's unit, not the callee's.
    Run("call.i 100001 #0\n");
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "outer: jump to offset 256 outside the code");
}

TEST_F(VMExecTest, AFrameRecordHoldsTheCallersPositionUnitSelfLocalsArgumentsAndFrame)
{
    // The caller (with locals, two arguments and a self) calls script 0
    // by a plain call and by a value run passed on; script 0 views its
    // frame record. Callees with and without locals of their own take the
    // inline road and the whole road. Each frame must give back what the
    // caller had, and the caller must go on as before.
    static uint64_t selfPlace[8];
    TRObjectBase* self = reinterpret_cast<TRObjectBase*>(selfPlace);
    const std::string view = Call("vm_frame", 0) + "\npopz.v\npush.v $=0$ #-13\nret.v\n";
    for (const bool ownLocals : {false, true}) {
        CCode* callee = Make("callee", view);
        if (!ownLocals) callee->m_argumentFlags |= 4;
        Scripts({callee});
        CCode* caller = Make("caller", "push.d 5\npop.v.d " + L0 + "\n" + Call("vm_state", 0) + "\npopz.v\n" +
                                           "push.i 4\nconv.i.v\npush.i 3\nconv.i.v\ncall.i 100000 #2\npop.v.v " + L1 +
                                           "\npush.v $=1$ #-13\npush.i 1\nadd.i.v\ncall.i 100000 #1\n"
                                           "push.l.v " + L1 + "\nadd.v.v\npush.l.v " + L0 + "\nadd.v.v\n");
        s_framesSeen.clear();
        RValue a, b;
        RValue_InitReal(&a, 10);
        RValue_InitReal(&b, 20);
        // 21 (the second argument and 1) + 3 (the first call's last argument
        // returned) + 5.
        EXPECT_EQ(Real(Run(caller, self, {a, b})), 29) << ownLocals;
        ASSERT_EQ(s_framesSeen.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const FrameSeen& f = s_framesSeen[i];
            SCOPED_TRACE(std::to_string(i) + (ownLocals ? " own locals" : " no locals"));
            EXPECT_EQ(f.frame.savedUnit, caller);
            EXPECT_EQ(f.frame.savedBuffer, caller->m_code);
            EXPECT_EQ(f.frame.savedSelf, self);
            EXPECT_EQ(f.frame.savedOther, self);
            EXPECT_EQ(f.frame.savedLocals, s_stateSeen.locals);
            EXPECT_EQ(f.frame.savedLocalsGiven, s_stateSeen.localsGiven);
            EXPECT_EQ(f.callerFrame, s_stateSeen.frame);
            EXPECT_EQ(f.callerArguments, s_stateSeen.arguments);
            EXPECT_EQ(VM_FrameArgumentCount(f.callerFrame), 2);
            // The callee's own (two, then one), as the debugger reads them.
            EXPECT_EQ(f.recordArguments, f.arguments);
            EXPECT_EQ(f.recordArgumentCount, f.argumentCount);
            EXPECT_EQ(f.argumentCount, i == 0 ? 2 : 1);
            EXPECT_EQ(f.frame.tryChain, nullptr);
            // The return position is right after the call, and its record
            // is the one that starts there.
            const VMDecoded* records = caller->m_code->m_decoded;
            ASSERT_GE(f.frame.returnIndex, 1);
            EXPECT_EQ(records[f.frame.returnIndex].at, f.frame.returnPc);
            EXPECT_EQ(records[f.frame.returnIndex - 1].next, f.frame.returnPc);
            EXPECT_EQ(VM_Slot(records[f.frame.returnIndex - 1].word), 25u);
            // The callee's own locals: none, or an object it was given.
            EXPECT_EQ(f.locals == nullptr, !ownLocals);
        }
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, ACallSiteKeepsItsScriptOnlyWhileTheScriptTableStaysTheSame)
{
    // The same two call sites (a plain call, and an argument with a
    // constant passed on) run again after each change of the table: each
    // run must reach the script the table holds then.
    CCode* plain = Make("plain", "push.i 4\nconv.i.v\ncall.i 100000 #1\n");
    CCode* passed = Make("passed", "push.v $=0$ #-13\npush.i 1\nadd.i.v\ncall.i 100000 #1\n");
    auto both = [&] {
        RValue three;
        RValue_InitReal(&three, 3);
        return std::pair<double, double>{Real(Run(plain)), Real(Run(passed, nullptr, {three}))};
    };
    Scripts({Make("twice", "push.v $=0$ #-13\npush.i 2\nmul.i.v\nret.v\n")});
    EXPECT_EQ(both(), std::make_pair(8.0, 8.0));
    // A new table: the kept script is gone with the old one.
    Scripts({Make("thrice", "push.v $=0$ #-13\npush.i 3\nmul.i.v\nret.v\n")});
    EXPECT_EQ(both(), std::make_pair(12.0, 12.0));
    // A script made anew at its index.
    Script_NewAt(0)->m_code = Make("more", "push.v $=0$ #-13\npush.i 1\nadd.i.v\nret.v\n");
    std::erase(m_units, Script_GetByIndex(0)->m_code);
    EXPECT_EQ(both(), std::make_pair(5.0, 5.0));
    // The script keeps its place but runs other code.
    CCode* old = Script_GetByIndex(0)->m_code;
    Script_GetByIndex(0)->m_code = Make("less", "push.v $=0$ #-13\npush.i 1\nsub.i.v\nret.v\n");
    std::erase(m_units, Script_GetByIndex(0)->m_code);
    m_units.push_back(old);
    EXPECT_EQ(both(), std::make_pair(3.0, 3.0));
    EXPECT_TRUE(ScriptErrors().empty());
    // No script at the index: each run fails alike, until one is there.
    Scripts({});
    Run(plain);
    Run(plain);
    ASSERT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(ScriptErrors()[1], "call to non-existent script\n");
    Scripts({Make("again", "push.v $=0$ #-13\nret.v\n")});
    EXPECT_EQ(both(), std::make_pair(4.0, 4.0));
}

TEST_F(VMExecTest, DeepRecursionGrowsTheStackAndTheGrownBlockIsFreed)
{
    // Script 0 calls itself inside a with-block over one instance id while
    // the world still gives that instance: 1,000 levels deep, then each
    // level returns its argument.
    static int levels = 0;
    VMWorldHooks saved = VM_WorldHooks();
    VMWorldHooks hooks;
    static TRObjectBase* target = nullptr;
    target = TRObjectBase_Allocate(1, VALUE_UNSET, true);
    hooks.collectWith = [](int32_t, int32_t* count) {
        *count = levels > 0 ? 1 : 0;
        if (levels-- <= 0) return (TRObjectBase**)nullptr;
        auto** list = static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*)));
        list[0] = target;
        return list;
    };
    VM_SetWorldHooks(&hooks);
    CCode* down = Make("down", "push.i 100000\npushenv end\nbody: push.v $=0$ #-13\ncall.i 100000 #1\npopz.v\n"
                               "end: popenv body\npush.v $=0$ #-13\nret.v\n");
    Scripts({down});
    levels = 1000;
    const uint64_t freed = g_VMCounters.stackBlocksFreed;
    RValue r = Run("push.i 6\nconv.i.v\ncall.i 100000 #1\n");
    EXPECT_EQ(Real(r), 6);
    EXPECT_GT(g_VMCounters.stackBlocksFreed, freed);
    EXPECT_TRUE(ScriptErrors().empty());
    TRObjectBase_Free(target, false);
    VM_SetWorldHooks(&saved);
}

TEST_F(VMExecTest, FreeingTheStackPoolGivesIdleBlocksBackButNeverARunningEntrysBlock)
{
    // At shutdown the pool's blocks go back to the heap; asked while an
    // entry runs (its block taken from the pool) it frees nothing.
    RValue r = Run("push.d 5\nconv.d.v\n" + Call("vm_freepool", 0) + "\npopz.v\n");
    EXPECT_EQ(Real(r), 5);
    EXPECT_EQ(s_poolBytes[1], s_poolBytes[0]);
    const int64_t before = MemoryManager::BytesInUse();
    VM_FreeStackPool();
    EXPECT_LE(MemoryManager::BytesInUse(), before - kVMStackBlockSize);
    // The next entry takes a new block.
    EXPECT_EQ(Real(Run("push.d 6\nconv.d.v\n")), 6);
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, StackGrowthMovesTheLivePointersAndKeepsTheTopDistance)
{
    for (const int above : {1024, 1023}) {
        VMExec exec;
        exec.blockSize = kVMStackBlockSize;
        exec.stackBlock = static_cast<uint8_t*>(LX_ALLOC(kVMStackBlockSize));
        uint8_t* end = exec.stackBlock + exec.blockSize;
        exec.frame = end - 200;
        memset(exec.frame, 0x5A, 200);
        RValue* savedArgs = g_Arguments;
        g_Arguments = reinterpret_cast<RValue*>(end - 64);
        uint8_t* sp = exec.stackBlock + above;
        uint8_t* moved = VM_GrowStack(sp, &exec);
        uint8_t* newEnd = exec.stackBlock + exec.blockSize;
        if (above == 1024) {
            EXPECT_EQ(moved, sp);
            EXPECT_EQ(exec.blockSize, kVMStackBlockSize);
        } else {
            EXPECT_EQ(exec.blockSize, kVMStackBlockSize + kVMStackGrowth);
            EXPECT_EQ(newEnd - moved, end - sp);
            EXPECT_EQ(newEnd - exec.frame, 200);
            EXPECT_EQ(exec.frame[0], 0x5A);
            EXPECT_EQ(newEnd - reinterpret_cast<uint8_t*>(g_Arguments), 64);
        }
        g_Arguments = savedArgs;
        LX_FREE(exec.stackBlock);
    }
}

TEST_F(VMExecTest, ExitAndRetAtDepthZeroEndTheEntry)
{
    RValue r = Run("push.d 3\npop.v.d " + L0 + "\npush.v " + L0 + "\nexit.i\npush.d 9\n");
    EXPECT_EQ(Real(r), 3);
    RValue q = Run("push.d 5\npop.v.d " + L0 + "\npush.v " + L0 + "\nret.v\npush.d 9\n");
    EXPECT_EQ(Real(q), 5);
    // A unit that leaves nothing leaves the result as it was.
    RValue untouched = Run("push.d 1\npopz.d\n");
    EXPECT_EQ(untouched.Kind(), (uint32_t)VALUE_UNSET);
}

TEST_F(VMExecTest, WithBlocksVisitTwoInListOrderAndMoreFromTheLast)
{
    static std::vector<TRObjectBase*> targets;
    VMWorldHooks saved = VM_WorldHooks();
    VMWorldHooks hooks;
    hooks.collectWith = [](int32_t, int32_t* count) {
        *count = (int32_t)targets.size();
        if (targets.empty()) return (TRObjectBase**)nullptr;
        auto** list = static_cast<TRObjectBase**>(LX_ALLOC(sizeof(TRObjectBase*) * targets.size()));
        for (size_t i = 0; i < targets.size(); ++i) list[i] = targets[i];
        return list;
    };
    VM_SetWorldHooks(&hooks);
    TRObjectBase* objects[4];
    for (auto*& o : objects) o = TRObjectBase_Allocate(1, VALUE_UNSET, true);
    TRObjectBase* self = TRObjectBase_Allocate(1, VALUE_UNSET, true);
    const std::string src = "push.i 0\npushenv end\nbody: " + Call("vm_self", 0) + "\npopz.v\nend: popenv body\n" +
                            Call("vm_self", 0) + "\n";
    CCode* unit = Make("with", src);
    const std::vector<std::vector<int>> orders = {{}, {0}, {0, 1}, {2, 1, 0}, {3, 2, 1, 0}};
    for (size_t n = 0; n < orders.size(); ++n) {
        targets.assign(objects, objects + n);
        s_selves.clear();
        RValue r = Run(unit, self);
        RValue_Free(&r);
        std::vector<TRObjectBase*> expected;
        for (int i : orders[n]) expected.push_back(objects[i]);
        expected.push_back(self);   // self comes back after the block
        EXPECT_EQ(s_selves, expected) << n << " targets";
    }
    for (auto* o : objects) TRObjectBase_Free(o, false);
    TRObjectBase_Free(self, false);
    VM_SetWorldHooks(&saved);
}

TEST_F(VMExecTest, WithBlockOverSelfOtherAndNoone)
{
    TRObjectBase* self = TRObjectBase_Allocate(1, VALUE_UNSET, true);
    const struct {
        int target;
        size_t calls;
    } cases[] = {{-1, 2}, {-2, 2}, {-4, 1}, {-6, 2}};
    for (const auto& c : cases) {
        s_selves.clear();
        const std::string src = "push.i " + std::to_string(c.target) + "\npushenv end\nbody: " + Call("vm_self", 0) +
                                "\npopz.v\nend: popenv body\n" + Call("vm_self", 0) + "\n";
        RValue r = Run(Make("with", src), self);
        RValue_Free(&r);
        EXPECT_EQ(s_selves.size(), c.calls) << c.target;
        EXPECT_EQ(s_selves.back(), self) << c.target;
    }
    TRObjectBase_Free(self, false);
    Run("push.i -7\npushenv end\nend: popenv end\n");
    Run("push.i -5\npushenv end\nend: popenv end\n");
    ASSERT_EQ(ScriptErrors().size(), 2u);
    EXPECT_EQ(ScriptErrors()[0], "Cannot use local in with statement");
    EXPECT_EQ(ScriptErrors()[1], "Cannot use global in with statement");
}

TEST_F(VMExecTest, ThrowIsCaughtByTheTryRecordOfTheFrame)
{
    // try { throw 7 } catch (e) { local0 = e }, the throw made in a called
    // script: the catch code starts at "catch" and receives the thrown value
    // on the stack. The ".pos" line marks where it starts.
    CCode* thrower = Make("thrower", "push.i 7\nconv.i.v\n" + Call("@@throw@@", 1) + "\nret.v\n");
    Scripts({thrower});
    std::string src = "push.i -1\nconv.i.v\npush.i CATCH\nconv.i.v\n" + Call("@@try_hook@@", 2) +
                      "\npopz.v\ncall.i 100000 #0\npopz.v\n" +
                      "push.d 1\npop.v.d " + L0 + "\nb done\n" +
                      ".pos 999\ncatch: pop.v.v " + L0 + "\n" + Call("@@finish_catch@@", 0) + "\npopz.v\n" +
                      "done: push.v " + L0 + "\n";
    std::string probe = src;
    probe.replace(probe.find("CATCH"), 5, "0");
    datafile::SAssembly a;
    std::string error;
    ASSERT_TRUE(datafile::Assembler_Assemble(probe, 17, Intern, a, error)) << error;
    ASSERT_EQ(a.lines.size(), 1u);
    src.replace(src.find("CATCH"), 5, std::to_string(a.lines[0].codeOffset));
    RValue r = Run(src);
    EXPECT_EQ(Real(r), 7);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    EXPECT_FALSE(JS_Unwinding());
}

TEST_F(VMExecTest, ACallsTryListIsAlignedWhateverLiesBelowItsArgumentsAndTheCallerKeepsThat)
{
    // The callee returns its argument (2, the entry's own) after looking at
    // its try list; the 4-byte items below the argument leave the stack on
    // a 4-byte boundary, and the caller then adds them to the result.
    CCode* echo = Make("echo", Call("vm_trylist", 0) + "\npopz.v\npush.v $=0$ #-13\nret.v\n");
    Scripts({echo});
    const struct {
        const char* below;
        const char* adds;
        double expected;
    } cases[] = {
        {"push.i 5\n", "add.i.i\n", 7},
        {"push.i 5\npush.i 6\n", "add.i.i\nadd.i.i\n", 13},
        {"push.i 5\npush.i 6\npush.i 7\n", "add.i.i\nadd.i.i\nadd.i.i\n", 20},
    };
    RValue two;
    RValue_InitReal(&two, 2);
    for (const auto& c : cases) {
        s_listMisalignment = -1;
        const std::string src = std::string(c.below) + "push.v $=0$ #-13\ncall.i 100000 #1\nconv.v.i\n" + c.adds + "conv.i.v\n";
        RValue r = Run(Make("caller", src), nullptr, {two});
        EXPECT_EQ(s_listMisalignment, 0) << c.below;
        EXPECT_EQ(Real(r), c.expected) << c.below;
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, ArgumentsAboveAnOddNumberOfSmallItemsAreHandedOnAlignedAndTheCallerKeepsItsItems)
{
    // One to three 4-byte items lie below the calls; the caller adds them
    // to the result afterwards, so a stack handed back wrong shows.
    const struct {
        const char* below;
        const char* adds;
        double items;
    } belows[] = {
        {"push.i 5\n", "add.i.i\n", 5},
        {"push.i 5\npush.i 6\n", "add.i.i\nadd.i.i\n", 11},
        {"push.i 5\npush.i 6\npush.i 7\n", "add.i.i\nadd.i.i\nadd.i.i\n", 18},
    };
    const std::string look = Call("vm_argsat", 0) + "\npopz.v\n";
    // The callee looks at its arguments' place, then returns by each road.
    const struct {
        const char* road;
        std::string code;
        bool returnsArgument;
    } callees[] = {
        {"fused return", look + "push.v $=0$ #-13\nret.v\n", true},
        {"return of a value", look + "push.v $=0$ #-13\npush.i 0\nadd.i.v\nret.v\n", true},
        {"exit", look + "exit.i\n", false},
    };
    // Callers pass 2 (the entry's argument) or 2 + 1 (a fused value call).
    const struct {
        const char* road;
        const char* call;
        double passed;
    } callers[] = {
        {"call", "push.v $=0$ #-13\ncall.i 100000 #1\n", 2},
        {"value call", "push.v $=0$ #-13\npush.i 1\nadd.i.v\ncall.i 100000 #1\n", 3},
    };
    for (const auto& callee : callees) {
        Scripts({Make("callee", callee.code)});
        for (const auto& caller : callers) {
            for (const auto& b : belows) {
                SCOPED_TRACE(std::string(callee.road) + " / " + caller.road + " / " + b.below);
                s_scriptArgsOff = -1;
                RValue two;
                RValue_InitReal(&two, 2);
                const std::string src = std::string(b.below) + caller.call + "conv.v.i\n" + b.adds + "conv.i.v\n";
                RValue r = Run(Make("caller", src), nullptr, {two});
                EXPECT_EQ(s_scriptArgsOff, 0);
                EXPECT_EQ(Real(r), (callee.returnsArgument ? caller.passed : 0) + b.items);
            }
        }
    }
    // A built-in's own arguments, made by conversions above the items.
    for (const auto& b : belows) {
        SCOPED_TRACE(b.below);
        s_builtinArgsOff = -1;
        const std::string src = std::string(b.below) + "push.i 3\nconv.i.v\npush.i 4\nconv.i.v\n" +
                                Call("vm_argsat", 2) + "\nconv.v.i\n" + b.adds + "conv.i.v\n";
        EXPECT_EQ(Real(Run(src)), 7 + b.items);
        EXPECT_EQ(s_builtinArgsOff, 0);
    }
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, ATryRecordWithNoTargetPassesTheThrowToTheRecordAroundIt)
{
    // A record whose catch and finally targets are both -1 guards nothing:
    // the throw goes on to the enclosing record, whether that one is older
    // in the same frame or in the caller's frame.
    const std::string none = "push.i -1\nconv.i.v\npush.i -1\nconv.i.v\n" + Call("@@try_hook@@", 2) + "\npopz.v\n";
    const std::string toss = "push.i 7\nconv.i.v\n" + Call("@@throw@@", 1) + "\npopz.v\n";
    struct Case {
        const char* what;
        std::string callee;   // script 0
        std::string guarded;  // run inside the caller's catching record
    } cases[] = {
        {"an empty record under the catching one, same frame", toss + "ret.v\n", none + "call.i 100000 #0\npopz.v\n"},
        {"an empty record in the callee's frame", none + toss + "ret.v\n", "call.i 100000 #0\npopz.v\n"},
    };
    for (const Case& c : cases) {
        Scripts({Make("thrower", c.callee)});
        std::string src = "push.i -1\nconv.i.v\npush.i CATCH\nconv.i.v\n" + Call("@@try_hook@@", 2) + "\npopz.v\n" +
                          c.guarded + "push.d 1\npop.v.d " + L0 + "\nb done\n" + ".pos 999\ncatch: pop.v.v " + L0 +
                          "\n" + Call("@@finish_catch@@", 0) + "\npopz.v\ndone: push.v " + L0 + "\n";
        std::string probe = src;
        probe.replace(probe.find("CATCH"), 5, "0");
        datafile::SAssembly a;
        std::string error;
        ASSERT_TRUE(datafile::Assembler_Assemble(probe, 17, Intern, a, error)) << error;
        ASSERT_EQ(a.lines.size(), 1u);
        src.replace(src.find("CATCH"), 5, std::to_string(a.lines[0].codeOffset));
        RValue r = Run(src);
        EXPECT_EQ(Real(r), 7) << c.what;
        EXPECT_TRUE(ScriptErrors().empty()) << c.what << ": " << ScriptErrors()[0];
        EXPECT_FALSE(JS_Unwinding()) << c.what;
        ScriptErrors().clear();
    }
}

TEST_F(VMExecTest, ErrorsEndTheWholeEntryAndNameTheInstruction)
{
    struct Case {
        std::string source;
        const char* message;
    };
    const Case cases[] = {
        {"push.l.v $=100000$ #-7\n", "local variable <unknown variable>(100000, -2147483648) not set before reading it."},
        {"pop.b.v $=100000$ #-1\n", "Pop :: Execution Error - Instruction malformed"},
        {"push.i 1\npush.i 0\ndiv.i.i\n", "DoDiv :: Divide by zero"},
        {"push.i -1\nbreak -1\n", "Array index must be positive"},
        {"push.i 32000\nbreak -1\n", "Array index must be < 32000"},
        {"b 0x100\n", "unit: jump to offset 256 outside the code"},
        {"push.d 1\nb 0x4\n", "unit: jump to offset 4 outside the code"},   // into an operand
        {"call.i 100005 #0\n", "call to non-existent script\n"},
        {"push.f 0.5\npop.v.f $=100000$ #-7\n", "Pop :: Execution Engine"},
    };
    for (const Case& c : cases) {
        ScriptErrors().clear();
        RValue r = Run(c.source + "push.d 1\npop.v.d " + L0 + "\npush.v " + L0 + "\n");
        ASSERT_EQ(ScriptErrors().size(), 1u) << c.source;
        EXPECT_EQ(ScriptErrors()[0], c.message);
        EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET) << "the code after the error ran: " << c.source;
    }
}

TEST_F(VMExecTest, CodeEndingInsideAWordOrAnOperandStopsThereWithTheOverrunError)
{
    // The last instruction cut 1 to 3 bytes short (inside its word), or its
    // operand cut: what ran before stays, nothing past the cut runs.
    struct Case {
        const char* last;
        int32_t cut;
    };
    const Case cases[] = {{"popz.v", 1}, {"popz.v", 2}, {"popz.v", 3}, {"push.d 7", 4}};
    for (const Case& c : cases) {
        ScriptErrors().clear();
        CCode* u = Make("unit", "push.d 3\npop.v.d " + L0 + "\npush.v " + L0 + "\n" + c.last + "\n");
        u->m_code->m_size -= c.cut;
        RValue r = Run(u);
        ASSERT_EQ(ScriptErrors().size(), 1u) << c.last << " " << c.cut;
        EXPECT_EQ(ScriptErrors()[0], "unit: the instruction at offset 28 runs past the end of the code");
        EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET);
    }
}

TEST_F(VMExecTest, ASuppressedErrorEndsTheWholeEntryFromAnInnerCall)
{
    CCode* inner = Make("inner", "push.i 1\npush.i 0\ndiv.i.i\nret.v\n");
    Scripts({inner});
    Error_SetSuppressed(true);
    RValue r = Run("call.i 100000 #0\npop.v.v " + L0 + "\npush.d 1\npop.v.d " + L0 + "\npush.v " + L0 + "\n");
    Error_SetSuppressed(false);
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET);
    EXPECT_TRUE(Error_Occurred());
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(VMExecTest, RunawayRecursionEndsAsAStackOverflow)
{
    CCode* forever = Make("forever", "call.i 100000 #0\nret.v\n");
    Scripts({forever});
    RValue r = Run("call.i 100000 #0\n");
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Stack overflow detected - forever");
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET);
}

TEST_F(VMExecTest, CallsOfEveryEntryTogetherStopAtTheDepthLimit)
{
    // Script 0 counts itself and calls itself; run directly, from a call
    // of its own, and from an entry inside a call: every call alive in
    // every entry counts, so the limit comes that many calls sooner. With
    // and without locals of its own (the inline road and the whole one).
    for (const bool ownLocals : {false, true}) {
        struct Case {
            std::string code;
            int32_t calls;
        } cases[] = {
            {"call.i 100000 #0\n", kVMMaxCallDepth - 1},
            {"call.i 100001 #0\n", kVMMaxCallDepth - 2},
            {"call.i 100001 #0\n", kVMMaxCallDepth - 3},
        };
        // Script 1 calls script 0, or runs it in an entry of its own.
        s_inner = Make("inner", "call.i 100000 #0\n");
        for (int i = 0; i < 3; ++i) {
            CCode* forever = Make("forever", Call("vm_count", 0) + "\npopz.v\ncall.i 100000 #0\nret.v\n");
            if (!ownLocals) forever->m_argumentFlags |= 4;
            CCode* via = Make("via", i == 2 ? Call("vm_inner", 0) + "\nret.v\n" : "call.i 100000 #0\nret.v\n");
            Scripts({forever, via});
            ScriptErrors().clear();
            s_count = 0;
            Run(cases[i].code);
            EXPECT_EQ(s_count, cases[i].calls) << i << (ownLocals ? " own locals" : " no locals");
            ASSERT_EQ(ScriptErrors().size(), 1u) << i;
            EXPECT_EQ(ScriptErrors()[0], "Stack overflow detected - forever");
        }
    }
}

// ---------------------------------------------------------------- interpreted calls

// The function value and the self object the callv tests hand the code.
RValue s_fn;
TRObjectBase* s_object = nullptr;
void F_Fn(RValue& result, CInstance*, CInstance*, int, RValue*) { result = s_fn; }
void F_Obj(RValue& result, CInstance*, CInstance*, int, RValue*) { result = ordinary::ObjectValue(s_object); }

class VMCallTest : public VMExecTest {
protected:
    void SetUp() override
    {
        VMExecTest::SetUp();
        Function_Add("vm_fn", F_Fn, 0, 0);
        Function_Add("vm_obj", F_Obj, 0, 0);
        s_object = JS_NewOrdinaryObject();
        RValue_SetUndefined(&s_fn);
    }
    // Pushes the integers as arguments (the first on top), the test's
    // object as self and its function value, and calls it.
    std::string Callv(const std::vector<int>& args)
    {
        std::string src;
        for (size_t i = args.size(); i-- > 0;) src += "push.i " + std::to_string(args[i]) + "\nconv.i.v\n";
        return src + Call("vm_obj", 0) + "\n" + Call("vm_fn", 0) + "\ncall.v #" + std::to_string(args.size()) + "\n";
    }
    // Calls the function object with the integers from the object runtime.
    RValue CallObject(TRObjectBase* f, const std::vector<int>& args)
    {
        std::vector<RValue> values;
        for (int a : args) {
            values.emplace_back();
            RValue_InitReal(&values.back(), a);
        }
        RValue r;
        RValue_SetUndefined(&r);
        EXPECT_EQ(JS_CallFunctionObject(s_object, &r, f, (int)values.size(), values.data()), 0);
        return r;
    }
    OrdinaryObjects m_library;
};

TEST_F(VMCallTest, ScriptFunctionsRunInTheInterpreterPaddedToTheirLength)
{
    // The script answers its third argument; its "length" is 3.
    CCode* third = Make("third", "push.v $=2$ #-13\nret.v\n");
    third->m_argumentCount = 3;
    Scripts({third});
    TRObjectBase* f = JS_MakeScriptFunction(kFunctionIdScriptBase);
    ASSERT_NE(f, nullptr);
    s_fn = ordinary::ObjectValue(f);
    const struct {
        std::vector<int> args;
        uint32_t kind;
        double value;
    } cases[] = {
        {{1}, VALUE_UNDEFINED, 0},
        {{1, 2, 3}, VALUE_REAL, 3},
        {{1, 2, 3, 4, 5}, VALUE_REAL, 3},
    };
    for (const auto& c : cases) {
        // Through callv the call stays inside the running loop.
        const uint64_t entries = g_VMCounters.loopEntries;
        RValue byCallv = Run(Callv(c.args));
        EXPECT_EQ(g_VMCounters.loopEntries, entries + 1);
        RValue byRuntime = CallObject(f, c.args);
        for (const RValue* r : {&byCallv, &byRuntime}) {
            EXPECT_EQ(r->Kind(), c.kind) << c.args.size() << " arguments";
            if (c.kind == VALUE_REAL) {
                EXPECT_EQ(Real(*r), c.value);
            }
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(VMCallTest, AFunctionMadeInAnInterpretedCallReadsThatCallsLocals)
{
    // "maker" sets its local 1 to 42 and answers a function of "reader",
    // which finds local 1 through the locals chain: its own locals, then
    // the captured scope.
    CCode* maker = Make("maker", "push.d 42\npop.v.d $=100001$ #-7\npush.i 100001\nconv.i.v\n" +
                                     Call("@@script_ref@@", 1) + "\nret.v\n");
    CCode* reader = Make("reader", "push.v $=100001$ #-12\nret.v\n");
    Scripts({maker, reader});
    RValue fn = Run("call.i 100000 #0\n");
    ASSERT_EQ(fn.Kind(), VALUE_OBJECT);
    auto* f = static_cast<CScriptRef*>(fn.pObj);
    ASSERT_EQ(f->m_value1.Kind(), VALUE_OBJECT);
    TRObjectBase* scope = f->m_value1.pObj;
    EXPECT_STREQ(scope->m_className, "Locals");
    EXPECT_EQ(Real(*scope->PeekSlot(1)), 42) << "the maker's locals outlived its call";
    s_fn = fn;
    RValue byCallv = Run(Callv({}));
    RValue byRuntime = CallObject(f, {});
    EXPECT_EQ(Real(byCallv), 42);
    EXPECT_EQ(Real(byRuntime), 42);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    // Compiled code makes functions without a scope.
    TRObjectBase* outside = JS_MakeScriptFunction(kFunctionIdScriptBase + 1);
    EXPECT_EQ(static_cast<CScriptRef*>(outside)->m_value1.Kind(), VALUE_NULL);
}

TEST_F(VMCallTest, ABoundMethodRunsWithItsBoundSelfAndBoundArgumentsFirst)
{
    // The script answers the sum of its three arguments and records its
    // self; two of the arguments are bound.
    CCode* sum = Make("sum", "push.v $=0$ #-13\npush.v $=1$ #-13\npush.v $=2$ #-13\n" + Call("vm_sum", 3) +
                                 "\npop.v.v " + L0 + "\n" + Call("vm_self", 0) + "\npopz.v\npush.v " + L0 + "\nret.v\n");
    Scripts({sum});
    TRObjectBase* f = JS_MakeScriptFunction(kFunctionIdScriptBase);
    TRObjectBase* bound = JS_NewOrdinaryObject();
    static_cast<CScriptRef*>(f)->m_value2 = ordinary::ObjectValue(bound);
    TRObjectBase* holder = TRObjectBase_Allocate(2, VALUE_UNSET, true);
    RValue_InitReal(holder->SlotByIndex(0), 100);
    RValue_InitReal(holder->SlotByIndex(1), 20);
    TRObjectBase* boundArgs = TRObjectBase_Allocate(2, VALUE_UNSET, true);
    *boundArgs->SlotByIndex(1) = ordinary::ObjectValue(holder);
    f->AddObjectProperty("[[BoundArgs]]", boundArgs, 0);
    s_fn = ordinary::ObjectValue(f);
    RValue r = Run(Callv({3}));
    EXPECT_EQ(Real(r), 123);
    EXPECT_EQ(s_selves, std::vector<TRObjectBase*>{bound});
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(VMCallTest, NativeMethodsRunAtOnceAndAMethodWithNothingToRunIsATypeError)
{
    RValue native;
    ObjectBase_NewMethod(&native, reinterpret_cast<void*>(&F_Sum));
    s_fn = native;
    RValue r = Run(Callv({4, 5}));
    EXPECT_EQ(Real(r), 9);
    EXPECT_TRUE(ScriptErrors().empty());
    RValue empty;
    ObjectBase_NewMethod(&empty, nullptr);
    s_fn = empty;
    Run(Callv({1}));
    EXPECT_STREQ(ordinary::LastThrown(), "Invalid callv target #1");
    EXPECT_EQ(ScriptErrors().size(), 1u) << "nothing catches it";
}

TEST_F(VMCallTest, CallsAreSampledByTheProfiler)
{
    CCode* inner = Make("inner", Call("vm_sum", 0) + "\nret.v\n");
    inner->m_index = 7;
    Scripts({inner});
    ProfilerSetup setup;
    setup.dumpFile = "/dev/null";
    Profiler::Init(setup);
    Profiler::BeginFrame();
    ASSERT_EQ(g_ProfilingOn, 1);
    Run("call.i 100000 #0\n");
    s_fn = ordinary::ObjectValue(JS_MakeScriptFunction(kFunctionIdScriptBase));
    CallObject(s_fn.pObj, {});
    Profiler::EndFrame();
    const uint32_t code = (uint32_t)kProfileCode << 28 | 7u;
    const uint32_t builtin = (uint32_t)BuiltinId("vm_sum");
    uint64_t codeCalls = 0, builtinCalls = 0;
    for (const ProfilerReportLine& line : Profiler::MergedLines()) {
        if (line.id == code) codeCalls = line.calls;
        if (line.id == builtin) builtinCalls = line.calls;
    }
    EXPECT_EQ(codeCalls, 2u);
    EXPECT_EQ(builtinCalls, 2u);
    EXPECT_EQ(Profiler::StackDepth(), 0u) << "every sample was closed";
    Profiler::Free();
}

TEST_F(VMCallTest, TheDumpSwitchListsEachEntrysCodeFirst)
{
    struct Collect : tagIConsole {
        void Output(const char*, ...) override { ++lines; }
        int lines = 0;
    } console;
    tagIConsole* saved = g_DebugConsole;
    g_DebugConsole = &console;
    g_VMSwitches.dump = true;
    Run("push.d 1\npopz.d\npush.d 2\n");
    g_VMSwitches.dump = false;
    g_DebugConsole = saved;
    EXPECT_GE(console.lines, 3);
}

TEST_F(VMCallTest, AWindowedStackOverflowShowsTheBoxAndEndsTheProcess)
{
    static int exitCode = 0;
    CCode* forever = Make("forever", "call.i 100000 #0\nret.v\n");
    Scripts({forever});
    const bool wasHeadless = Error_IsHeadless();
    Error_SetHeadless(false);
    Platform_AnswerNextBoxes({0});
    ScriptError_SetExitHandler([](int code) { exitCode = code; });
    RValue r = Run("call.i 100000 #0\n");
    ScriptError_SetExitHandler(nullptr);
    Error_SetHeadless(wasHeadless);
    EXPECT_EQ(Platform_TakeAnsweredBoxTexts(), std::vector<std::string>{"Stack overflow...|forever"});
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_EQ(r.Kind(), (uint32_t)VALUE_UNSET);
}

}  // namespace
