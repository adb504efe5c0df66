#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Registry_Support.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Array_Ref.h"
#include "runtime/Function_Registry.h"
#include "runtime/Variable_Main.h"
#include "world/Instance_Variable.h"
#include "runtime/Variable_Names.h"
#include "runtime/Code_Unit.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"
#include "world/Variable_Builtin.h"

using namespace registry_test;

namespace {

double s_speed = 0;
bool GetSpeed(CInstance*, int32_t, RValue* r)
{
    RValue_Release(r);
    RValue_InitReal(r, s_speed);
    return true;
}
bool SetSpeed(CInstance*, int32_t, RValue* v)
{
    s_speed = v->val;
    return true;
}
void Noop(RValue&, CInstance*, CInstance*, int, RValue*) {}

struct VariablesTest : ::testing::Test {
    FakeWorld world;
    FakeObject global;
    void SetUp() override
    {
        BuiltinVariables_FreeAll();
        BuiltinVariables_Create();
        VariableNames_FreeAll();
        Function_FreeAll();
        global.m_slotCount = 4;
        g_pGlobal = AsObject(&global);
        g_VariableGlobalCount = 4;
        Variable_InitTables(4, 8);
    }
    void TearDown() override
    {
        g_pGlobal = nullptr;
        g_VariableGlobalCount = 0;
        BuiltinVariables_FreeAll();
        VariableNames_FreeAll();
        Function_FreeAll();
    }
};

std::vector<std::string> s_boxes;
void WatchBox(const char*, const char* text) { s_boxes.push_back(text); }

TEST_F(VariablesTest, BuiltinTableHolds500AndRefusesThe501st)
{
    std::vector<std::string> names;
    for (int i = 0; i < 501; ++i) names.push_back("bv" + std::to_string(i));
    s_boxes.clear();
    Platform_SetMessageWatcher(WatchBox);
    for (int i = 0; i < 501; ++i) Variable_AddBuiltin(names[i].c_str(), GetSpeed, i % 2 ? SetSpeed : nullptr);
    Platform_SetMessageWatcher(nullptr);
    // Only the refused one says so, in a message box.
    EXPECT_EQ(s_boxes, std::vector<std::string>{"INTERNAL ERROR: Adding too many variables"});
    EXPECT_EQ(g_BuiltinVariableCount, 500);
    EXPECT_EQ(Variable_FindBuiltin("bv499"), 499);
    EXPECT_EQ(Variable_FindBuiltin("bv500"), -1);
    EXPECT_STREQ(Variable_BuiltinName(12), "bv12");
    EXPECT_STREQ(Variable_BuiltinName(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltinName(500), "<unknown built-in variable>");
    // The map keys are the table's own copies: the caller's texts may go.
    names.clear();
    EXPECT_EQ(Variable_FindBuiltin("bv7"), 7);

    BuiltinVariables_FreeAll();
    EXPECT_EQ(g_BuiltinVariableCount, 0);
    EXPECT_EQ(g_BuiltinVariables[0].name, nullptr);
    EXPECT_EQ(Variable_FindBuiltin("bv7"), -1);
    BuiltinVariables_FreeAll();  // again: nothing changes
    EXPECT_EQ(g_BuiltinVariableCount, 0);
}

TEST_F(VariablesTest, BuiltinGetAndSetByIdAndReadOnlyRefusal)
{
    Variable_AddBuiltin("speed", GetSpeed, SetSpeed);
    Variable_AddBuiltin("fps", GetSpeed, nullptr);
    FakeInstance* self = world.Add(100001, 0);
    s_speed = 3;
    RValue r = Undef();
    EXPECT_TRUE(Variable_GetValue(AsInstance(self), 0, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.val, 3);
    RValue v = Real(9);
    EXPECT_TRUE(Variable_SetValue(AsInstance(self), 0, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(s_speed, 9);
    EXPECT_FALSE(Variable_SetValue(AsInstance(self), 1, ARRAY_INDEX_NONE, &v));  // no setter
    EXPECT_FALSE(Variable_GetValue(AsInstance(self), 42, ARRAY_INDEX_NONE, &r));  // no such built-in

    // Instance slots: 100000 + slot; an object without slots reads false and drops writes.
    EXPECT_TRUE(Variable_SetValue(AsInstance(self), 100003, ARRAY_INDEX_NONE, &v));
    EXPECT_TRUE(Variable_GetValue(AsInstance(self), 100003, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.val, 9);
    FakeInstance* bare = world.Add(100002, 0, 0, 0);
    EXPECT_TRUE(Variable_SetValue(AsInstance(bare), 100003, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(bare->m_slotMap, nullptr);
    EXPECT_FALSE(Variable_GetValue(AsInstance(bare), 100003, ARRAY_INDEX_NONE, &r));
}

TEST_F(VariablesTest, GlobalsFlagsAndMethodObjects)
{
    Function_Add("show_debug_message", Noop, 1, 0);
    Variable_DefineName("show_debug_message", -5, 2);
    Variable_DefineName("score", -5, 1);

    RValue v = Real(5);
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(global.Slot(1)->flags, 7u);
    global.Slot(1)->flags = 3;
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(global.Slot(1)->flags, 3u);  // kept on later writes

    RValue r = Undef();
    EXPECT_TRUE(Variable_GetGlobal(100001, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.val, 5);
    EXPECT_TRUE(Variable_GetGlobal(100002, ARRAY_INDEX_NONE, &r));  // unset, named like a built-in
    ASSERT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_OBJECT));
    ASSERT_EQ(r.pObj->m_kind, OBJECT_KIND_METHOD);
    EXPECT_EQ(static_cast<CScriptRef*>(r.pObj)->m_callRoutine, reinterpret_cast<void*>(&Noop));
    TRObjectBase_Free(r.pObj, false);
    RValue_SetUndefined(&r);
    EXPECT_TRUE(Variable_GetGlobal(100000, ARRAY_INDEX_NONE, &r));  // unset, ordinary
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNSET));

    global.m_slotCount = 0;
    EXPECT_FALSE(Variable_GetGlobal(100001, ARRAY_INDEX_NONE, &r));
}

TEST_F(VariablesTest, NameTables)
{
    Variable_AddBuiltin("x", GetSpeed, SetSpeed);
    EXPECT_EQ(Variable_DefineName("hp", -1, 3), 100003);
    EXPECT_EQ(Variable_DefineName("lives", -5, 2), 100002);
    EXPECT_EQ(Variable_DefineName("hp", -6, 0), 100003);
    EXPECT_EQ(Variable_DefineName("lives", -6, 0), 100002);
    EXPECT_EQ(Variable_DefineName("x", -6, 0), 0);
    EXPECT_EQ(Variable_DefineName("nothing", -6, 0), -1);
    EXPECT_EQ(Variable_FindInstanceSlot("hp"), 3);
    EXPECT_EQ(Variable_FindGlobalSlot("lives"), 2);

    EXPECT_EQ(Variable_FindId("x", 0), 0);
    EXPECT_EQ(Variable_FindId("hp", 1), 100003);
    EXPECT_EQ(Variable_FindId("hp", 0), -1);
    EXPECT_EQ(Variable_FindId("lives", 3), 100002);

    EXPECT_STREQ(Variable_GetName(nullptr, -5, 100002), "lives");
    EXPECT_STREQ(Variable_GetName(nullptr, -1, 100003), "hp");
    EXPECT_STREQ(Variable_GetName(nullptr, 100005, 100003), "hp");
    EXPECT_STREQ(Variable_GetName(nullptr, -5, 100009), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(nullptr, -1, 99999), "<unknown built-in variable>");

    // Instance names beyond the table size are found through the name map.
    FakeInstance* inst = world.Add(100001, 0);
    EXPECT_EQ(Variable_SlotForName(AsInstance(inst) ? AsObject(inst) : nullptr, "hp"), 3);
    const int32_t added = Variable_SlotForName(AsObject(inst), "fresh");
    EXPECT_EQ(Variable_SlotByName(AsObject(inst), "fresh"), added);
    EXPECT_STREQ(Variable_GetName(nullptr, -1, 100000 + added), "fresh");
    EXPECT_EQ(Variable_SlotByName(AsObject(inst), "missing"), -1);
    // The global object keeps its own names.
    const int32_t g = Variable_SlotForName(g_pGlobal, "newglobal");
    EXPECT_EQ(Variable_SlotByName(g_pGlobal, "newglobal"), g);
    EXPECT_EQ(Variable_FindInstanceSlot("newglobal"), -1);

    // The flat name list of old byte code.
    EXPECT_EQ(Variable_FindOrAdd("x"), 0);
    EXPECT_EQ(Variable_FindOrAdd("a"), 100000);
    EXPECT_EQ(Variable_FindOrAdd("b"), 100001);
    EXPECT_EQ(Variable_FindOrAdd("a"), 100000);
    g_VariableByteCodeVersion = 14;
    EXPECT_STREQ(Variable_GetName(nullptr, -1, 100001), "b");
    g_VariableByteCodeVersion = 15;
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST_F(VariablesTest, LocalNamesFromTheCodeLocalsTable)
{
    // An image with three texts, then the table.
    std::vector<uint8_t> image(4, 0);
    auto text = [&](const char* t) {
        const uint32_t at = static_cast<uint32_t>(image.size());
        image.insert(image.end(), t, t + strlen(t) + 1);
        return at;
    };
    const uint32_t code = text("lxs_Script_scr_move"), a = text("dx"), b = text("dy");
    std::vector<uint8_t> table;
    Put32(table, 1);
    Put32(table, 2);
    Put32(table, code);
    Put32(table, a);
    Put32(table, b);
    ASSERT_TRUE(Variable_ReadLocalNames(table.data(), table.size(), image.data(), image.size()));
    EXPECT_STREQ(Variable_GetName("lxs_Script_scr_move", -7, 100001), "dy");
    EXPECT_STREQ(Variable_GetName("lxs_Script_scr_move", -7, 100002), "<unknown variable>");
    g_VariableRunningCode = "lxs_Script_scr_move";
    EXPECT_EQ(Variable_FindId("dx", 2), 100000);
    g_VariableRunningCode = nullptr;

    // Damaged tables: counts past the block, offsets past the image, texts without an end.
    std::vector<uint8_t> bad = table;
    bad[4] = 9;  // 9 locals in a block that holds 2
    EXPECT_FALSE(Variable_ReadLocalNames(bad.data(), bad.size(), image.data(), image.size()));
    bad = table;
    bad[0] = 0xFF;
    EXPECT_FALSE(Variable_ReadLocalNames(bad.data(), bad.size(), image.data(), image.size()));
    bad = table;
    bad[12] = 0xF0;  // name offset outside the image
    EXPECT_FALSE(Variable_ReadLocalNames(bad.data(), bad.size(), image.data(), image.size()));
    std::vector<uint8_t> cut(image.begin(), image.end() - 1);  // last text loses its terminator
    EXPECT_FALSE(Variable_ReadLocalNames(table.data(), table.size(), cut.data(), cut.size()));
    EXPECT_EQ(g_CodeLocalNameCount, 0);
}

// A script unit over a code block, starting `offset` bytes into it.
void GiveByteCode(int32_t index, const char* name, uint8_t* block, int32_t offset)
{
    Script_SetName(index, name);
    CCode* unit = new CCode(-1, false);
    unit->m_code = new VMBuffer();
    unit->m_code->m_code = block;
    unit->m_codeOffset = offset;
    Script_NewAt(index)->m_code = unit;
}

TEST_F(VariablesTest, FunctionsInsideAScriptTakeTheScriptsLocalNames)
{
    std::vector<uint8_t> image(4, 0);
    auto text = [&](const char* t) {
        const uint32_t at = static_cast<uint32_t>(image.size());
        image.insert(image.end(), t, t + strlen(t) + 1);
        return at;
    };
    const uint32_t code = text("lxs_Script_scr_outer"), a = text("count"), b = text("step");
    std::vector<uint8_t> table;
    for (uint32_t word : {1u, 2u, code, a, b}) Put32(table, word);
    ASSERT_TRUE(Variable_ReadLocalNames(table.data(), table.size(), image.data(), image.size()));
    // scr_outer opens a block that the function inside it shares; scr_apart
    // has a block of its own.
    uint8_t shared[16] = {}, apart[8] = {};
    Script_ClearTable();
    Script_SizeTable(3);
    GiveByteCode(0, "scr_outer", shared, 0);
    GiveByteCode(1, "inner_fn", shared, 8);
    GiveByteCode(2, "scr_apart", apart, 0);

    struct Case {
        const char* code;
        int32_t scope;
        bool collector;
        const char* name;
    } cases[] = {
        {"inner_fn", -7, true, "step"},
        {"inner_fn", -12, true, "step"},
        {"inner_fn", -7, false, "<unknown variable>"},   // only with the collector on
        {"scr_apart", -7, true, "<unknown variable>"},   // no record for its own block
        {"no_such_script", -7, true, "<unknown variable>"},
    };
    const bool wasOn = g_VariableCollectorOn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_VariableCollectorOn = c.collector;
        EXPECT_STREQ(Variable_GetName(c.code, c.scope, 100001), c.name);
    }
    g_VariableCollectorOn = true;
    EXPECT_STREQ(Variable_GetName("inner_fn", -7, 100002), "<unknown variable>");  // past the record
    g_VariableCollectorOn = wasOn;
    Script_ClearTable();
}

TEST_F(VariablesTest, SavedGlobalsRoundTrip)
{
    RValue n = Real(2.5), s = Str("hello"), i32, i64, arr = Undef();
    RValue_InitInt32(&i32, -7);
    RValue_InitInt64(&i64, int64_t(1) << 40);
    RValue e = Real(11);
    RValue_SetArrayElement(&arr, &e, 0);
    RValue_SetArrayElement(&arr, &s, 32000 + 1);  // row 1, column 1
    Variable_SetGlobal(100000, ARRAY_INDEX_NONE, &n);
    Variable_SetGlobal(100001, ARRAY_INDEX_NONE, &s);
    Variable_SetGlobal(100002, ARRAY_INDEX_NONE, &arr);
    Variable_SetGlobal(100003, ARRAY_INDEX_NONE, &i32);
    GlobalScopeFlags_Reset(3);
    g_GlobalScopeFlags[1] = 1;

    MemoryBuffer b;
    ASSERT_TRUE(Variable_SaveGlobals(&b));
    // Change everything, then load.
    RValue zero = Real(0);
    for (int k = 0; k < 4; ++k) Variable_SetGlobal(100000 + k, ARRAY_INDEX_NONE, &zero);
    GlobalScopeFlags_Reset(10);
    b.Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(Variable_LoadGlobals(&b));
    EXPECT_EQ(b.pos, static_cast<int>(b.bytes.size()));
    EXPECT_EQ(global.Slot(0)->val, 2.5);
    EXPECT_STREQ(RValue_GetStringText(global.Slot(1)), "hello");
    RValue r = Undef();
    EXPECT_TRUE(RValue_GetArrayElement(&r, global.Slot(2), 32001));
    EXPECT_STREQ(RValue_GetStringText(&r), "hello");
    EXPECT_TRUE(RValue_GetArrayElement(&r, global.Slot(2), 0));
    EXPECT_EQ(r.val, 11);
    EXPECT_EQ(global.Slot(3)->Kind(), static_cast<uint32_t>(VALUE_INT32));
    EXPECT_EQ(global.Slot(3)->v32, -7);
    EXPECT_EQ(g_GlobalScopeFlagCount, 3);
    EXPECT_EQ(Variable_IsScopedGlobal(100001), 1);
    EXPECT_EQ(Variable_IsScopedGlobal(100000), 0);
    EXPECT_EQ(Variable_IsScopedGlobal(100003), 0);

    // int64 in a global.
    Variable_SetGlobal(100003, ARRAY_INDEX_NONE, &i64);
    MemoryBuffer b2;
    ASSERT_TRUE(Variable_SaveGlobals(&b2));
    b2.Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(Variable_LoadGlobals(&b2));
    EXPECT_EQ(global.Slot(3)->Kind(), static_cast<uint32_t>(VALUE_INT64));
    EXPECT_EQ(global.Slot(3)->v64, int64_t(1) << 40);

    RValue_Free(&s);
    RValue_Free(&arr);
    RValue_Free(&r);
}

TEST_F(VariablesTest, LoadReportsAChangedFormatAndRefusesDamage)
{
    ErrorRecorder errors;
    MemoryBuffer b;
    ASSERT_TRUE(Variable_SaveGlobals(&b));
    g_VariableGlobalCount = 3;  // the game now declares another count
    b.Seek(eBuffer_SeekStart, 0);
    Variable_LoadGlobals(&b);
    ASSERT_EQ(ErrorRecorder::Texts().size(), 1u);
    EXPECT_EQ(ErrorRecorder::Texts()[0], "Save game format has changed");
    g_VariableGlobalCount = 4;

    // A flag count beyond the data.
    MemoryBuffer d;
    ASSERT_TRUE(Variable_SaveGlobals(&d));
    const size_t at = d.bytes.size() - 4 * static_cast<size_t>(g_GlobalScopeFlagCount) - 4;
    const int32_t huge = 0x10000000;
    memcpy(&d.bytes[at], &huge, 4);
    d.Seek(eBuffer_SeekStart, 0);
    EXPECT_FALSE(Variable_LoadGlobals(&d));
    // A buffer cut inside the values.
    MemoryBuffer c;
    ASSERT_TRUE(Variable_SaveGlobals(&c));
    c.bytes.resize(6);
    c.Seek(eBuffer_SeekStart, 0);
    EXPECT_FALSE(Variable_LoadGlobals(&c));
}

TEST_F(VariablesTest, ScopeChainReadsWritesAndDeletes)
{
    FakeObject locals;
    locals.m_slotCount = 4;
    global.m_scopeLink = &locals;
    g_GlobalScope = &global;
    RValue v = Real(4);
    Variable_SetScoped(100001, ARRAY_INDEX_NONE, &v);  // found nowhere: the global-scope object
    EXPECT_EQ(global.Slot(1)->val, 4);
    EXPECT_EQ(global.Slot(1)->flags, 7u);
    RValue w = Real(8);
    locals.Slot(2);
    RValue_SetArrayElement(locals.Slot(2), &w, ARRAY_INDEX_NONE);
    RValue r = Undef();
    EXPECT_TRUE(Variable_GetScoped(100002, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.val, 8);
    EXPECT_FALSE(Variable_GetScoped(100003, ARRAY_INDEX_NONE, &r));
    locals.Slot(2)->flags = 0;  // not configurable
    EXPECT_FALSE(Variable_DeleteScoped(100002, ARRAY_INDEX_NONE));
    EXPECT_TRUE(Variable_DeleteScoped(100001, ARRAY_INDEX_NONE));
    EXPECT_EQ(global.Slot(1)->Kind(), static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_TRUE(Variable_DeleteScoped(100003, ARRAY_INDEX_NONE));  // found nowhere
    global.m_scopeLink = nullptr;
}

// An accessor pair: a getter answering 5 and a setter keeping what it got,
// each noting the object it ran for.
TRObjectBase* s_accessorSelf = nullptr;
RValue s_accessorGot;
void PairGetter(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    s_accessorSelf = reinterpret_cast<TRObjectBase*>(self);
    RValue_InitReal(&result, 5);
}
void PairSetter(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    s_accessorSelf = reinterpret_cast<TRObjectBase*>(self);
    s_accessorGot = argc ? args[0] : Undef();
}
RValue AccessorPair()
{
    TRObjectBase* pair = JS_NewAccessorPair();
    const PFUNC_BUILTIN sides[] = {PairGetter, PairSetter};
    for (int i = 0; i < 2; ++i) {
        RValue method;
        ObjectBase_NewMethod(&method, reinterpret_cast<void*>(sides[i]));
        JS_SetObjectValue(pair->SlotByIndex(i), method.pObj);
        pair->SlotByIndex(i)->kind = VALUE_ACCESSOR;
    }
    RValue v;
    JS_SetObjectValue(&v, pair);
    return v;
}

TEST_F(VariablesTest, ScopeAccessorPairsRunTheirGetterAndSetter)
{
    FakeObject locals;
    locals.m_slotCount = 4;
    global.m_scopeLink = &locals;
    g_GlobalScope = &global;
    const RValue pair = AccessorPair();
    *locals.Slot(2) = pair;
    s_accessorSelf = nullptr;
    RValue r = Undef();
    EXPECT_TRUE(Variable_GetScoped(100002, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(r.val, 5);
    EXPECT_EQ(s_accessorSelf, AsObject(&locals));  // the object that holds the pair

    // A write reaches the setter and leaves the pair in its slot.
    s_accessorSelf = nullptr;
    RValue nine = Real(9);
    Variable_SetScoped(100002, ARRAY_INDEX_NONE, &nine);
    EXPECT_EQ(s_accessorGot.val, 9);
    EXPECT_EQ(s_accessorSelf, AsObject(&locals));
    EXPECT_EQ(locals.Slot(2)->pObj, pair.pObj);
    // A plain slot in front of the pair hides it.
    RValue_SetArrayElement(global.Slot(2), &nine, ARRAY_INDEX_NONE);
    EXPECT_TRUE(Variable_GetScoped(100002, ARRAY_INDEX_NONE, &r));
    EXPECT_EQ(r.val, 9);
    global.m_scopeLink = nullptr;
}

}  // namespace
