#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Registry_Support.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "world/Code_Target.h"
#include "world/Code_With.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Frame.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"

using namespace registry_test;

namespace {

std::string s_seenName;
int s_seenArgc = 0;
// Sums its number arguments; notes the current built-in's name.
void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    s_seenName = g_CurrentBuiltin ? g_CurrentBuiltin : "";
    s_seenArgc = argc;
    double s = 0;
    for (int i = 0; i < argc; ++i) s += Arg_GetReal(args, i);
    RValue_InitReal(&result, s);
}
void WritesNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

struct CodeTest : ::testing::Test {
    FakeWorld world;
    void SetUp() override
    {
        Function_FreeAll();
        g_ScriptFrameHead = nullptr;
        world.AddObject(0, "obj_block");
        world.AddObject(1, "obj_spike", 0);  // child of obj_block
        world.AddObject(2, "obj_empty");
    }
    void TearDown() override { Function_FreeAll(); }
};

TEST_F(CodeTest, CallBuiltinCopiesArgumentsPlainAndRestoresTheCurrentBuiltin)
{
    Function_Add("sum3", Sum, 3, 0);
    Function_Add("nothing", WritesNothing, 0, 0);
    RValue a = Real(1), b = Str("2"), c = Real(4);
    RValue* args[] = {&a, &b, &c};
    RValue result = Str("old result");
    g_CurrentBuiltin = "outer";
    VM_CallBuiltin(nullptr, nullptr, &result, 3, 0, args);
    EXPECT_EQ(result.Kind(), static_cast<uint32_t>(VALUE_REAL));
    EXPECT_EQ(s_seenName, "sum3");
    EXPECT_EQ(s_seenArgc, 3);
    EXPECT_STREQ(g_CurrentBuiltin, "outer");
    // The caller's values are unchanged and keep their single reference.
    EXPECT_STREQ(RValue_GetStringText(&b), "2");
    EXPECT_EQ(b.pStr->m_refCount.load(), 1);
    g_CurrentBuiltin = nullptr;

    RValue r2 = Real(5);
    VM_CallBuiltin(nullptr, nullptr, &r2, 0, 1, nullptr);
    EXPECT_EQ(r2.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
    RValue_Free(&b);
}

TEST_F(CodeTest, UnboundIndexIsAScriptErrorNotAnOutOfTableCall)
{
    ErrorRecorder errors;
    Function_Add("sum3", Sum, 3, 0);
    RValue r = Real(3);
    VM_CallBuiltin(nullptr, nullptr, &r, 0, -1, nullptr);
    VM_CallBuiltin(nullptr, nullptr, &r, 0, 1, nullptr);
    CompiledNameRef ref{"window_command_run_raw", -1};
    VM_CallBuiltinRef(nullptr, nullptr, &r, 0, &ref, nullptr);
    ASSERT_EQ(ErrorRecorder::Texts().size(), 3u);
    EXPECT_EQ(ErrorRecorder::Texts()[0], "Unable to call built-in function with index -1");
    EXPECT_EQ(ErrorRecorder::Texts()[1], "Unable to call built-in function with index 1");
    EXPECT_EQ(ErrorRecorder::Texts()[2], "Unable to find function window_command_run_raw");
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED));
}

TEST_F(CodeTest, WithSelfAndOtherRunOnceAndRestore)
{
    FakeInstance* s = world.Add(100001, 0);
    FakeInstance* o = world.Add(100002, 0);
    CInstance* self = AsInstance(s);
    CInstance* other = AsInstance(o);
    WithIterator it;
    EXPECT_EQ(With_Begin(&it, &self, &other, -1), 1);
    EXPECT_EQ(self, AsInstance(s));
    EXPECT_EQ(other, AsInstance(s));
    EXPECT_FALSE(With_Next(&it, &self));
    With_End(&it, &self, &other);
    EXPECT_EQ(other, AsInstance(o));

    EXPECT_EQ(With_Begin(&it, &self, &other, -2), 1);
    EXPECT_EQ(self, AsInstance(o));
    EXPECT_EQ(other, AsInstance(s));
    EXPECT_FALSE(With_Next(&it, &self));
    With_End(&it, &self, &other);
    EXPECT_EQ(self, AsInstance(s));
    EXPECT_EQ(other, AsInstance(o));

    for (int target : {-4, -5, -7}) {
        EXPECT_EQ(With_Begin(&it, &self, &other, target), -1);
        With_End(&it, &self, &other);
    }
    EXPECT_EQ(With_Begin(&it, &self, &other, -8), 0);
    EXPECT_EQ(self, AsInstance(s));
    With_End(&it, &self, &other);
}

// Runs a with-block as compiled code does and lists the ids visited.
std::string Visit(int32_t target, CInstance** self, CInstance** other)
{
    std::string seen;
    WithIterator it;
    if (With_Begin(&it, self, other, target) > 0) {
        do {
            seen += std::to_string((*self)->m_id) + " ";
        } while (With_Next(&it, self));
    }
    With_End(&it, self, other);
    return seen;
}

TEST_F(CodeTest, WithVisitOrderAndActiveInstancesOnly)
{
    FakeInstance* a = world.Add(100001, 0);
    world.Add(100002, 1);
    world.Add(100003, 1, INSTANCE_FLAG_DEACTIVATED);
    world.Add(100004, 0);
    world.Add(100005, 1, INSTANCE_FLAG_MARKED);
    CInstance* self = AsInstance(a);
    CInstance* other = nullptr;
    EXPECT_EQ(Visit(-3, &self, &other), "100004 100002 100001 ");
    EXPECT_EQ(self, AsInstance(a));
    EXPECT_EQ(Visit(0, &self, &other), "100004 100002 100001 ");  // descendants included
    EXPECT_EQ(Visit(1, &self, &other), "100002 ");
    EXPECT_EQ(Visit(2, &self, &other), "");   // no instances
    EXPECT_EQ(Visit(77, &self, &other), "");  // no such object
    EXPECT_EQ(Visit(100002, &self, &other), "100002 ");
    EXPECT_EQ(Visit(100005, &self, &other), "");  // marked for destruction
    EXPECT_EQ(Visit(100003, &self, &other), "");  // deactivated
    EXPECT_EQ(Visit(100099, &self, &other), "");

    // Step lists add instances of exactly the object, each once.
    FakeInstance* moved = world.Add(100006, 2);
    world.AddChangedObject(moved);
    world.AddActivated(moved);
    EXPECT_EQ(Visit(2, &self, &other), "100006 ");

    world.ClearInstances();
    EXPECT_EQ(Visit(-3, &self, &other), "");
}

TEST_F(CodeTest, TargetReadsAndTheirErrorTexts)
{
    ErrorRecorder errors;
    FakeInstance* a = world.Add(100001, 1);
    RValue arr = Undef();
    for (int i = 0; i < 3; ++i) {
        RValue e = Real(i * 10);
        RValue_SetArrayElement(&arr, &e, i);
    }
    RValue_SetArrayElement(a->SlotByIndex(2), &arr, ARRAY_INDEX_NONE);
    RValue_Free(&arr);

    RValue r = Undef();
    EXPECT_TRUE(Variable_GetOnTargetById(0, 100002, 1, &r));  // object 0 through its child
    EXPECT_EQ(r.val, 10);
    EXPECT_TRUE(Variable_GetOnTargetById(-3, 100002, 2, &r));
    EXPECT_EQ(r.val, 20);
    EXPECT_TRUE(Variable_GetOnTarget(1, 2, 0, &r));  // by slot
    EXPECT_EQ(r.val, 0);
    EXPECT_FALSE(Variable_GetOnTargetById(-1, 100002, 1, &r));

    Variable_GetOnTargetChecked(2, 100002, ARRAY_INDEX_NONE, &r);
    Variable_GetOnTargetChecked(100001, 100002, 9, &r);
    ASSERT_EQ(ErrorRecorder::Texts().size(), 2u);
    EXPECT_EQ(ErrorRecorder::Texts()[0], "Unable to find any instance for object index '2' name 'obj_empty'");
    EXPECT_EQ(ErrorRecorder::Texts()[1], "Variable Index [0,9] out of range [1,3] - 100001.100002(100002,9)");

    EXPECT_STREQ(Variable_GetTargetObjectName(100001), "obj_spike");
    EXPECT_STREQ(Variable_GetTargetObjectName(-3), "obj_spike");
    EXPECT_STREQ(Variable_GetTargetObjectName(0), "obj_block");
    EXPECT_STREQ(Variable_GetTargetObjectName(100050), "<unknown_object>");
    EXPECT_STREQ(Variable_GetTargetObjectName(-1), "<unknown_object>");
}

TEST_F(CodeTest, TargetWritesReachEveryActiveInstanceOrReport)
{
    ErrorRecorder errors;
    RValue v = Real(7);
    EXPECT_FALSE(Variable_SetOnTarget(-3, 100001, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_SetOnTarget(0, 100001, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_SetOnTarget(55, 100001, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_SetOnTarget(100040, 100001, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_SetOnTarget(-1, 100001, ARRAY_INDEX_NONE, &v));  // resolved by the code: silent
    ASSERT_EQ(ErrorRecorder::Texts().size(), 4u);
    EXPECT_EQ(ErrorRecorder::Texts()[0], "Unable to find any instance for object index '-3'");
    EXPECT_EQ(ErrorRecorder::Texts()[1], "Unable to find any instance for object index '0' name 'obj_block'");
    EXPECT_EQ(ErrorRecorder::Texts()[2], "Unable to find any instance for object index '55' name '(null)'");
    EXPECT_EQ(ErrorRecorder::Texts()[3], "Unable to find any instance for object index '100040'");

    FakeInstance* a = world.Add(100001, 0);
    FakeInstance* b = world.Add(100002, 1);
    FakeInstance* off = world.Add(100003, 1, INSTANCE_FLAG_DEACTIVATED);
    EXPECT_TRUE(Variable_SetOnTarget(0, 100001, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(a->SlotByIndex(1)->val, 7);
    EXPECT_EQ(b->SlotByIndex(1)->val, 7);
    EXPECT_EQ(off->SlotByIndex(1)->Kind(), static_cast<uint32_t>(VALUE_UNSET));
    RValue w = Real(9);
    EXPECT_TRUE(Variable_SetSlotOnTarget(1, 4, ARRAY_INDEX_NONE, &w));
    EXPECT_EQ(b->SlotByIndex(4)->val, 9);
    EXPECT_EQ(a->SlotByIndex(4)->Kind(), static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_FALSE(Variable_SetSlotOnTarget(-2, 4, ARRAY_INDEX_NONE, &w));
    EXPECT_EQ(ErrorRecorder::Texts().size(), 4u);
}

TEST_F(CodeTest, NewLocalsObject)
{
    TRObjectBase* o = VM_NewLocalsObject(5);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->m_className, "Locals");
    EXPECT_EQ(o->m_slotCount, 5);
    EXPECT_EQ(o->m_scopeLink, nullptr);
    TRObjectBase_Free(o, false);
}

// ---------------------------------------------------------------- a compiled function by hand

int32_t s_idSum = -1;  // bound by name, as the loader binds the game's references
constexpr int32_t kGlobalScore = 100000;

// script: function scr_tally() { global.score = sum3(global.score, 2, 3);
//        with (obj_block) { global.score += 1; }  return sum3(global.score, 0, 0) / nothing; }
RValue* lxs_Script_scr_tally(CInstance* self, CInstance* other, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_tally");
    frame.SetLine(1);
    RValue score = Undef(), two = Real(2), three = Real(3);
    Variable_GetGlobal(kGlobalScore, ARRAY_INDEX_NONE, &score);
    RValue* args[] = {&score, &two, &three};
    RValue sum = Undef();
    VM_CallBuiltin(self, other, &sum, 3, s_idSum, args);
    Variable_SetGlobal(kGlobalScore, ARRAY_INDEX_NONE, &sum);

    frame.SetLine(2);
    WithIterator it;
    if (With_Begin(&it, &self, &other, 0) > 0) {
        do {
            RValue g = Undef();
            Variable_GetGlobal(kGlobalScore, ARRAY_INDEX_NONE, &g);
            RValue next = Real(g.val + 1);
            Variable_SetGlobal(kGlobalScore, ARRAY_INDEX_NONE, &next);
        } while (With_Next(&it, &self));
    }
    With_End(&it, &self, &other);

    frame.SetLine(3);
    Variable_GetGlobal(kGlobalScore, ARRAY_INDEX_NONE, result);
    if (result->val > 10) Script_Error("score %s too high", "10");
    return result;
}

TEST_F(CodeTest, HandWrittenCompiledFunction)
{
    Function_Add("padding", WritesNothing, 0, 0);
    Function_Add("sum3", Sum, 3, 0);
    ASSERT_TRUE(Function_Find("sum3", &s_idSum));
    EXPECT_EQ(s_idSum, 1);

    FakeObject global;
    global.m_slotCount = 1;
    g_pGlobal = AsObject(&global);
    RValue start = Real(1);
    Variable_SetGlobal(kGlobalScore, ARRAY_INDEX_NONE, &start);
    world.Add(100001, 0);
    world.Add(100002, 1);
    FakeInstance* me = world.Add(100003, 2);

    RValue result = Undef();
    lxs_Script_scr_tally(AsInstance(me), nullptr, &result, 0, nullptr);
    EXPECT_EQ(result.val, 8);  // 1 + 2 + 3, then + 1 per instance of obj_block and its child
    EXPECT_EQ(g_ScriptFrameHead, nullptr);

    // Run again with the real error road: the report names the error and the
    // frame, and the exit code is 1.
    ErrorRecorder exits(true);
    Error_SetDialogsEnabled(false);
    Error_SetAborting(false);
    g_CurrentEventState = {0, 0, 2, 0, -1};  // obj_empty's Create event is running
    g_ExitCode = 0;
    lxs_Script_scr_tally(AsInstance(me), nullptr, &result, 0, nullptr);
    EXPECT_EQ(result.val, 15);
    ASSERT_EQ(ErrorRecorder::Exits().size(), 1u);
    EXPECT_EQ(ErrorRecorder::Exits()[0], 1);
    EXPECT_EQ(g_ExitCode, 1);
    const std::string report = Error_GetLast();
    EXPECT_NE(report.find("FATAL ERROR"), std::string::npos) << report;
    EXPECT_NE(report.find("obj_empty"), std::string::npos) << report;
    EXPECT_NE(report.find("score 10 too high"), std::string::npos) << report;
    EXPECT_NE(report.find("lxs_Script_scr_tally"), std::string::npos) << report;
    EXPECT_EQ(g_ScriptFrameHead, nullptr);

    // Suppressed errors only set the error-occurred flag.
    Error_SetOccurred(false);
    Error_SetSuppressed(true);
    Script_Error("%s", "ignored");
    Error_SetSuppressed(false);
    EXPECT_TRUE(Error_Occurred());
    EXPECT_EQ(ErrorRecorder::Exits().size(), 1u);

    // The fatal report left the process aborting with its text as the last
    // error; later tests in this program report errors of their own.
    Error_SetAborting(false);
    Error_SetLast(nullptr);
    g_ExitCode = 0;
    g_CurrentEventState = {kEventTypeNone, -1, -1, 0, -1};
    g_pGlobal = nullptr;
}

}  // namespace
