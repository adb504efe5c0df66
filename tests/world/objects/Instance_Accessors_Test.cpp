// Under the collected object model a new instance holds its built-in
// instance variables as accessor-pair properties (enumerable): the pair's
// getter reads the variable of the instance, its setter writes it; the
// global built-ins stay the global object's. A game without that model
// gives its instances none.
#include <gtest/gtest.h>

#include "support/Built_Game.h"
#include "runtime/GC_Main.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Names.h"
#include "runtime/object/JS_Call.h"
#include "runtime/object/JS_Object.h"
#include "world/Instance.h"
#include "world/Variable_Builtin.h"

namespace {

struct InstanceAccessorsTest : BuiltGameTest {
    void TearDown() override
    {
        GC_Reset();
        GC_SetEnabled(false);
        Instance_SetAccessorHook(nullptr);
        BuiltGameTest::TearDown();
    }
    // The start-up registers the built-in variables before any game loads.
    bool LoadGame(bool collected)
    {
        Variable_BuiltIn_Init();
        datafile::CDataFileBuilder b;
        b.Header().majorVersion = 2;
        if (collected) b.Header().optionFlags |= datafile::HEADER_FLAG_COLLECTED_OBJECTS;
        datafile::SRoom r;
        r.name = "rm_one";
        b.AddRoom(r);
        b.Header().roomOrder = {0};
        return Load(b);
    }
    // The instance's own cell for a property name, or null.
    static RValue* Cell(CInstance* inst, const char* name)
    {
        const int32_t slot = Variable_FindInstanceSlot(name);
        if (slot < 0 || !inst->m_slotMap) return nullptr;
        RValue** cell = inst->m_slotMap->FindValue(slot);
        return cell ? *cell : nullptr;
    }
};

TEST_F(InstanceAccessorsTest, BuiltInVariablesAreAccessorPropertiesOfCollectedModelInstances)
{
    ASSERT_TRUE(LoadGame(true)) << DebugText();
    ASSERT_TRUE(GC_IsEnabled());
    auto* inst = new CInstance(7, 9, 100001, -1, false);
    struct Case {
        const char* name;
        double value;
    };
    for (Case k : {Case{"x", 7}, Case{"y", 9}, Case{"id", 100001}, Case{"image_xscale", 1}}) {
        SCOPED_TRACE(k.name);
        RValue* pair = Cell(inst, k.name);
        ASSERT_NE(pair, nullptr);
        ASSERT_EQ(pair->Kind(), uint32_t(VALUE_OBJECT));
        ASSERT_NE(pair->pObj, nullptr);
        EXPECT_EQ(pair->pObj->m_kind, OBJECT_KIND_ACCESSOR);
        EXPECT_EQ(pair->flags, PROP_ENUMERABLE);
        RValue got;
        RValue_SetUndefined(&got);
        JS_CallGetter(inst, &got, pair);
        EXPECT_EQ(got.Kind(), uint32_t(VALUE_REAL));
        EXPECT_EQ(got.val, k.value);
        RValue_Free(&got);
    }
    // The setter writes the instance's own field.
    RValue value;
    RValue_InitReal(&value, 40);
    JS_CallSetter(inst, &value, Cell(inst, "x"));
    EXPECT_EQ(inst->m_x, 40.0f);
    // A global built-in is not an instance property.
    EXPECT_EQ(Cell(inst, "fps"), nullptr);
    delete inst;
}

TEST_F(InstanceAccessorsTest, OtherGamesGiveTheirInstancesNoSuchProperties)
{
    ASSERT_TRUE(LoadGame(false)) << DebugText();
    auto* inst = new CInstance(7, 9, 100001, -1, false);
    EXPECT_EQ(Cell(inst, "x"), nullptr);
    delete inst;
}

}  // namespace
