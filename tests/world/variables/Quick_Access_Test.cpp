// Game code's variable access by id on an instance: the inline paths (a
// number in a declared slot, x and y of an instance) against the general
// routines, on twin instances, for every pair of kinds, ids and states the
// inline tests decide on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Variables_Support.h"
#include "runtime/Array_Ref.h"
#include "world/Step_List.h"

using namespace vars_test;

namespace {

struct QuickAccessTest : VariablesTest {};

// A fresh value of each kind a slot or a destination may hold; the value
// owns what it references.
struct KindCase {
    const char* name;
    std::function<RValue()> make;
};

const std::vector<KindCase>& Kinds()
{
    static const std::vector<KindCase> kinds = {
        {"real", [] { return testvalue::Real(2.5); }},
        {"int32", [] { return testvalue::I32(-7); }},
        {"int64", [] { return testvalue::I64(int64_t(1) << 40); }},
        {"bool", [] { return testvalue::Bool(true); }},
        {"undefined", [] { return testvalue::Undef(); }},
        {"unset", [] { return testvalue::Unset(); }},
        {"string", [] { return testvalue::Str("text"); }},
        {"array", [] {
             RValue v = testvalue::Undef();
             const double items[] = {1, 2};
             ReturnRealArray(v, 2, items);
             return v;
         }},
        {"ptr", [] { return testvalue::Ptr(reinterpret_cast<void*>(uintptr_t(0x1234))); }},
        {"struct", [] {
             RValue v = testvalue::Undef();
             RValue_NewStruct(&v);
             return v;
         }},
    };
    return kinds;
}

int32_t RefCount(const RValue& v)
{
    if (v.Kind() == VALUE_STRING && v.pStr) return v.pStr->m_refCount.load();
    if (v.Kind() == VALUE_ARRAY && v.pArr) return v.pArr->m_refCount.load();
    return 0;
}

// Same kind word, flags and content: the same bits for numbers and pointers,
// the same text for strings, the same elements for arrays.
void ExpectSameValue(const RValue& a, const RValue& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.flags, b.flags);
    switch (a.Kind()) {
    case VALUE_STRING:
        EXPECT_STREQ(RValue_GetStringText(&a), RValue_GetStringText(&b));
        break;
    case VALUE_ARRAY: {
        RValue ea = testvalue::Undef(), eb = testvalue::Undef();
        RValue_GetArrayElement(&ea, const_cast<RValue*>(&a), 1);
        RValue_GetArrayElement(&eb, const_cast<RValue*>(&b), 1);
        EXPECT_EQ(ea.Kind(), eb.Kind());
        EXPECT_EQ(ea.val, eb.val);
        RValue_Release(&ea);
        RValue_Release(&eb);
        break;
    }
    case VALUE_OBJECT:
        // Twin objects: the same kind of object on each side.
        ASSERT_TRUE(a.pObj && b.pObj);
        EXPECT_EQ(a.pObj->m_kind, b.pObj->m_kind);
        break;
    default:
        EXPECT_EQ(a.v64, b.v64);
    }
}

RValue* SlotOf(CInstance* inst, int32_t slot) { return inst->PeekSlot(slot); }

}  // namespace

// Every kind written by id over every kind in a declared slot, then read back
// into a destination of every kind: the inline paths answer, store and
// release exactly as the general routines do on a twin (a real over a string
// releases the string, an int64 keeps its kind, a string read over a string
// releases the old one).
TEST_F(QuickAccessTest, DeclaredSlotsByIdMatchTheGeneralRoutines)
{
    constexpr int32_t slot = 2;
    constexpr int32_t id = kVariableSlotBase + slot;
    // An instance keeps its slots in the map (cells remembered once read); a
    // script object made with an array holds them in the array.
    for (bool arrayBacked : {false, true})
    for (const KindCase& before : Kinds()) {
        for (const KindCase& written : Kinds()) {
            SCOPED_TRACE(std::string(before.name) + " <- " + written.name + (arrayBacked ? " in a slot array" : ""));
            const auto make = [arrayBacked](int32_t n) {
                return arrayBacked ? reinterpret_cast<CInstance*>(TRObjectBase_Allocate(6, VALUE_UNSET, true))
                                   : new CInstance(0, 0, n, -1, false);
            };
            CInstance* quick = make(100001);
            CInstance* general = make(100002);
            // Each side's old value, also held here to see whether the write
            // released the slot's reference.
            RValue oldQ = before.make(), oldG = before.make();
            Variable_SetValueGeneral(quick, id, ARRAY_INDEX_NONE, &oldQ);
            Variable_SetValueGeneral(general, id, ARRAY_INDEX_NONE, &oldG);
            // Remembered cells, as after game code's first read.
            RValue warm = testvalue::Undef();
            Variable_GetValueGeneral(quick, id, ARRAY_INDEX_NONE, &warm);
            RValue_Release(&warm);
            Variable_GetValueGeneral(general, id, ARRAY_INDEX_NONE, &warm);
            RValue_Release(&warm);

            RValue newQ = written.make(), newG = written.make();
            EXPECT_EQ(Variable_SetValue(quick, id, ARRAY_INDEX_NONE, &newQ),
                      Variable_SetValueGeneral(general, id, ARRAY_INDEX_NONE, &newG));
            ASSERT_TRUE(SlotOf(quick, slot) && SlotOf(general, slot));
            ExpectSameValue(*SlotOf(quick, slot), *SlotOf(general, slot));
            EXPECT_EQ(RefCount(oldQ), RefCount(oldG));
            EXPECT_EQ(RefCount(newQ), RefCount(newG));

            for (const KindCase& dest : Kinds()) {
                SCOPED_TRACE(std::string("into ") + dest.name);
                RValue gotQ = dest.make(), gotG = dest.make();
                RValue heldQ, heldG;
                RValue_Copy(&heldQ, &gotQ);
                RValue_Copy(&heldG, &gotG);
                EXPECT_EQ(Variable_GetValue(quick, id, ARRAY_INDEX_NONE, &gotQ),
                          Variable_GetValueGeneral(general, id, ARRAY_INDEX_NONE, &gotG));
                ExpectSameValue(gotQ, gotG);
                EXPECT_EQ(RefCount(heldQ), RefCount(heldG));
                EXPECT_EQ(RefCount(gotQ), RefCount(gotG));
                for (RValue* v : {&gotQ, &gotG, &heldQ, &heldG}) RValue_Release(v);
            }
            for (CInstance* inst : {quick, general}) {
                if (arrayBacked)
                    TRObjectBase_Free(reinterpret_cast<TRObjectBase*>(inst), false);
                else
                    delete inst;
            }
            for (RValue* v : {&oldQ, &oldG, &newQ, &newG}) RValue_Release(v);
        }
    }
}

// Declared slots whose cells share a line of the remembered cells (slot
// numbers 4 apart): each read by id, in any order, is of its own slot.
TEST_F(QuickAccessTest, SlotsSharingARememberedLineReadTheirOwnValues)
{
    CInstance* inst = new CInstance(0, 0, 100001, -1, false);
    for (int32_t slot = 0; slot < 6; ++slot) {
        RValue v = testvalue::Real(10 + slot);
        Variable_SetValueGeneral(inst, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
    }
    for (int32_t slot : {1, 5, 1, 5, 0, 4, 4, 0, 2, 3, 5}) {
        RValue got = testvalue::Undef();
        ASSERT_TRUE(Variable_GetValue(inst, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &got));
        EXPECT_EQ(got.Kind(), VALUE_REAL);
        EXPECT_EQ(got.val, 10 + slot) << "slot " << slot;
        RValue w = testvalue::Real(10 + slot);
        EXPECT_TRUE(Variable_SetValue(inst, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &w));
    }
    for (int32_t slot = 0; slot < 6; ++slot) EXPECT_EQ(inst->PeekSlot(slot)->val, 10 + slot) << "slot " << slot;
    delete inst;
}

// A line of the remembered cells that holds no cell (a new instance, cells
// forgotten as they leave the map) answers no slot, slot 0 included: every
// declared slot still reads and writes as the general routines say, before
// and after the cells are remembered, and after they are forgotten.
TEST_F(QuickAccessTest, LinesWithoutACellAnswerNoSlot)
{
    // Untouched twins: slot 0's first read, as the general routine makes it.
    {
        CInstance* quick = new CInstance(0, 0, 100001, -1, false);
        CInstance* general = new CInstance(0, 0, 100002, -1, false);
        RValue gotQ = testvalue::Real(1), gotG = testvalue::Real(1);
        EXPECT_EQ(Variable_GetValue(quick, kVariableSlotBase, ARRAY_INDEX_NONE, &gotQ),
                  Variable_GetValueGeneral(general, kVariableSlotBase, ARRAY_INDEX_NONE, &gotG));
        // The twins' cells are two different recycled cells, whose flags
        // words are whatever their last use left: the kind and the bits.
        EXPECT_EQ(gotQ.kind, gotG.kind);
        EXPECT_EQ(gotQ.v64, gotG.v64);
        delete quick;
        delete general;
    }
    enum Moment { FRESH, REMEMBERED, FORGOTTEN };
    for (Moment moment : {FRESH, REMEMBERED, FORGOTTEN}) {
        for (int32_t slot = 0; slot < 5; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " at moment " + std::to_string(moment));
            CInstance* inst = new CInstance(0, 0, 100001, -1, false);
            for (int32_t s = 0; s < 5; ++s) {
                RValue v = testvalue::Real(20 + s);
                Variable_SetValueGeneral(inst, kVariableSlotBase + s, ARRAY_INDEX_NONE, &v);
            }
            if (moment != FRESH) {
                for (int32_t s = 0; s < 5; ++s) ASSERT_NE(inst->PeekSlot(s), nullptr);
            }
            if (moment == FORGOTTEN) inst->ForgetCells();
            RValue got = testvalue::Undef();
            ASSERT_TRUE(Variable_GetValue(inst, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &got));
            EXPECT_EQ(got.Kind(), VALUE_REAL);
            EXPECT_EQ(got.val, 20 + slot);
            if (moment == FORGOTTEN) inst->ForgetCells();
            RValue w = testvalue::Real(-1 - slot);
            EXPECT_TRUE(Variable_SetValue(inst, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &w));
            for (int32_t s = 0; s < 5; ++s) {
                RValue g = testvalue::Undef();
                ASSERT_TRUE(Variable_GetValueGeneral(inst, kVariableSlotBase + s, ARRAY_INDEX_NONE, &g));
                EXPECT_EQ(g.val, s == slot ? -1 - slot : 20 + s) << "slot " << s;
            }
            delete inst;
        }
    }
}

// The ids and objects the inline test must send to the general routine: a
// variable added past the declared slots, ids between the built-in and slot
// ranges, negative ids, an array index, no instance, an object that is not
// an instance, a slot not made yet (the general read makes it).
TEST_F(QuickAccessTest, IdsOutsideTheDeclaredSlotsReadAndWriteAsTheGeneralRoutines)
{
    struct IdCase {
        const char* name;
        int32_t id;
        int32_t index;
    };
    const IdCase ids[] = {
        {"declared slot", kVariableSlotBase + 1, ARRAY_INDEX_NONE},
        {"declared slot, element 1", kVariableSlotBase + 1, 1},
        {"slot past the count", kVariableSlotBase + 9, ARRAY_INDEX_NONE},
        {"between the ranges", 50000, ARRAY_INDEX_NONE},
        {"just below the slots", kVariableSlotBase - 1, ARRAY_INDEX_NONE},
        {"negative", -3, ARRAY_INDEX_NONE},
        {"most negative", std::numeric_limits<int32_t>::min(), ARRAY_INDEX_NONE},
        {"largest", std::numeric_limits<int32_t>::max(), ARRAY_INDEX_NONE},
        {"built-in past the table", kMaxBuiltinVariables + 5, ARRAY_INDEX_NONE},
    };
    enum Holder { INSTANCE, NONE, PLAIN, PLAIN_WITH_SLOTS, PLAIN_WITH_ARRAY };
    for (const IdCase& c : ids) {
        for (Holder holder : {INSTANCE, NONE, PLAIN, PLAIN_WITH_SLOTS, PLAIN_WITH_ARRAY}) {
            SCOPED_TRACE(std::string(c.name) + " on holder " + std::to_string(holder));
            // A twin holder for each side (none for NONE).
            CInstance* sides[2] = {nullptr, nullptr};
            for (CInstance*& side : sides) {
                if (holder == INSTANCE) side = new CInstance(0, 0, 100001, -1, false);
                if (holder != INSTANCE && holder != NONE)
                    side = reinterpret_cast<CInstance*>(
                        TRObjectBase_Allocate(holder == PLAIN ? 0 : 6, VALUE_UNSET, holder == PLAIN_WITH_ARRAY));
            }
            CInstance* onQ = sides[0];
            CInstance* onG = sides[1];
            // A first read may make the slot: the inline test must not
            // answer for a slot it has not got.
            RValue gotQ = testvalue::Real(7), gotG = testvalue::Real(7);
            EXPECT_EQ(Variable_GetValue(onQ, c.id, c.index, &gotQ), Variable_GetValueGeneral(onG, c.id, c.index, &gotG));
            ExpectSameValue(gotQ, gotG);
            RValue wQ = testvalue::Real(4.25), wG = testvalue::Real(4.25);
            EXPECT_EQ(Variable_SetValue(onQ, c.id, c.index, &wQ), Variable_SetValueGeneral(onG, c.id, c.index, &wG));
            RValue_Release(&gotQ);
            RValue_Release(&gotG);
            EXPECT_EQ(Variable_GetValue(onQ, c.id, c.index, &gotQ), Variable_GetValueGeneral(onG, c.id, c.index, &gotG));
            ExpectSameValue(gotQ, gotG);
            for (RValue* v : {&gotQ, &gotG}) RValue_Release(v);
            for (CInstance* side : sides) {
                if (holder == INSTANCE) delete side;
                if (holder != INSTANCE && holder != NONE) TRObjectBase_Free(reinterpret_cast<TRObjectBase*>(side), false);
            }
        }
    }
}

// x and y written by id, inline, against the table's setter on a twin, in
// every state the inline store decides on: in the step's set or not,
// skeletal or not, the same position, a new one, one that is not a number
// or infinite, over a position that is not a number. Position, flags, the
// step's set and its marks must come out the same.
TEST_F(QuickAccessTest, PositionWritesMatchTheTableSetterInEveryState)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const double written[] = {10.0, 3.5, -2.25, double(nan), double(inf), 1e-45};
    const float starts[][2] = {{3.5f, -2.25f}, {nan, -2.25f}, {3.5f, nan}, {-inf, 3.5f}, {3.5f, -inf}};
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const char* name : {"x", "y"}) {
        const int32_t id = Id(name);
        for (const auto& start : starts) {
            for (bool inSet : {false, true}) {
                for (bool skeletal : {false, true}) {
                    for (double d : written) {
                        SCOPED_TRACE(std::string(name) + " = " + std::to_string(d) + " from (" +
                                     std::to_string(start[0]) + ", " + std::to_string(start[1]) + ")" +
                                     (inSet ? " in the set" : "") + (skeletal ? " skeletal" : ""));
                        CInstance* quick = new CInstance(0, 0, 100001, -1, false);
                        CInstance* general = new CInstance(0, 0, 100002, -1, false);
                        for (CInstance* inst : {quick, general}) {
                            inst->m_x = start[0];
                            inst->m_y = start[1];
                            inst->m_instFlags = 0;
                            if (inSet)
                                StepList_Mark(inst);
                            else
                                StepList_Forget(inst);
                            // Only tested, never followed, by a position write.
                            inst->m_skeleton = skeletal ? reinterpret_cast<CSkeletonInstance*>(inst) : nullptr;
                        }
                        ASSERT_EQ(StepList_Holds(quick), inSet);
                        RValue a = testvalue::Real(d), b = testvalue::Real(d);
                        const uint64_t before = StepList_MarkStamp();
                        EXPECT_TRUE(Variable_SetValue(quick, id, ARRAY_INDEX_NONE, &a));
                        const uint64_t quickMarks = StepList_MarkStamp() - before;
                        EXPECT_TRUE(Variable_SetValueGeneral(general, id, ARRAY_INDEX_NONE, &b));
                        EXPECT_EQ(quickMarks, StepList_MarkStamp() - before - quickMarks);
                        EXPECT_TRUE(same(quick->m_x, general->m_x));
                        EXPECT_TRUE(same(quick->m_y, general->m_y));
                        EXPECT_EQ(quick->m_instFlags, general->m_instFlags);
                        EXPECT_EQ(StepList_Holds(quick), StepList_Holds(general));
                        // Read back inline and through the getter.
                        RValue gotQ = testvalue::Undef(), gotG = testvalue::Undef();
                        EXPECT_TRUE(Variable_GetValue(quick, id, ARRAY_INDEX_NONE, &gotQ));
                        EXPECT_TRUE(Variable_GetValueGeneral(general, id, ARRAY_INDEX_NONE, &gotG));
                        ExpectSameValue(gotQ, gotG);
                        for (CInstance* inst : {quick, general}) {
                            inst->m_skeleton = nullptr;
                            StepList_Forget(inst);
                            delete inst;
                        }
                    }
                }
            }
        }
    }
}

// The quick tag belongs to the entry registered with it: re-registering the
// table (a restart) or a plain registration in its place leaves no tag
// behind, so the inline path never serves another variable as x or y.
TEST_F(QuickAccessTest, OnlyTheEntriesOfXAndYCarryATag)
{
    for (int32_t i = 0; i < kMaxBuiltinVariables; ++i) {
        const char* n = g_BuiltinVariables[i].name;
        const bool position = n && (std::strcmp(n, "x") == 0 || std::strcmp(n, "y") == 0);
        EXPECT_EQ(g_BuiltinVariables[i].quick != BUILTIN_QUICK_NONE, position) << (n ? n : "(empty)");
    }
    // The tags name the fields they stand for.
    CInstance inst(0, 0, 100001, -1, false);
    EXPECT_EQ(Instance_PositionField(&inst, BUILTIN_QUICK_INSTANCE_X), &inst.m_x);
    EXPECT_EQ(Instance_PositionField(&inst, BUILTIN_QUICK_INSTANCE_Y), &inst.m_y);
    EXPECT_EQ(g_BuiltinVariables[Id("x")].quick, BUILTIN_QUICK_INSTANCE_X);
    EXPECT_EQ(g_BuiltinVariables[Id("y")].quick, BUILTIN_QUICK_INSTANCE_Y);
    const PFUNC_BUILTIN_GET getter = g_BuiltinVariables[Id("x")].getter;
    BuiltinVariables_Clear();
    Variable_AddBuiltin("x", getter, nullptr);
    EXPECT_EQ(g_BuiltinVariables[0].quick, BUILTIN_QUICK_NONE);
    Variable_BuiltIn_Init();
}
