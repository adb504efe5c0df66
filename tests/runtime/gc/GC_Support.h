#pragma once
// Shared fixture of the collector tests: name tables sized, the collector on,
// a global object made at game load; everything released after each test.
#include <gtest/gtest.h>

#include "runtime/Array_Ref.h"
#include "runtime/GC_Main.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Object_Global.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace gc_test {

constexpr int32_t kGlobalSlots = 32;
constexpr int32_t kStructSlots = 4;  // slot 0 a tag, slots 1..3 references

struct GCTest : ::testing::Test {
    TRObjectBase* global = nullptr;

    void SetUp() override
    {
        VariableNames_FreeAll();
        Variable_InitTables(4, 6);
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        GC_Reset();
        GC_SetEnabled(true);
        GC_SetThreaded(true);
        global = Object_CreateGlobal(kGlobalSlots);
        GC_GameLoad(global);
    }
    void TearDown() override
    {
        GC_FreeAll();
        EXPECT_EQ(g_ObjectTable.count, 0) << "objects left registered";
        EXPECT_EQ(g_pGlobal, nullptr);
        GC_Reset();
        GC_ReleaseStorage();
        Object_FreeGlobal();
        Object_FreeAll();
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        GC_SetEnabled(false);
        GC_SetThreaded(true);
        VariableNames_FreeAll();
        g_RunRoom = nullptr;
    }

    static TRObjectBase* NewStruct() { return TRObjectBase_Allocate(kStructSlots, VALUE_UNSET, false); }

    static RValue ObjectValue(TRObjectBase* o)
    {
        RValue v;
        v.pObj = o;
        v.flags = 0;
        v.kind = o ? VALUE_OBJECT : VALUE_UNDEFINED;
        return v;
    }

    // A store by code running on behalf of `owner`, as compiled code does it.
    static void Store(TRObjectBase* owner, int32_t slot, TRObjectBase* value)
    {
        RValue v = ObjectValue(value);
        if (owner == g_pGlobal) {
            Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
            return;
        }
        GC_PushContext(owner);
        Variable_SetObjectSlot(owner, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
        GC_PopContext();
    }
    static void StoreReal(TRObjectBase* owner, int32_t slot, double d)
    {
        RValue v;
        RValue_InitReal(&v, d);
        if (owner == g_pGlobal) {
            Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
            return;
        }
        Variable_SetObjectSlot(owner, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
    }
    static TRObjectBase* Load(TRObjectBase* owner, int32_t slot)
    {
        RValue* s = owner->SlotByIndex(slot);
        return s && s->Kind() == VALUE_OBJECT ? s->pObj : nullptr;
    }
    static double LoadReal(TRObjectBase* owner, int32_t slot)
    {
        RValue* s = owner->SlotByIndex(slot);
        return s && s->Kind() == VALUE_REAL ? s->val : -1.0;
    }
    static bool Registered(TRObjectBase* o)
    {
        return o->m_tableIndex >= 0 && ObjectTable_Get(o->m_tableIndex) == o;
    }
    static bool InSet(int generation, TRObjectBase* o)
    {
        CObjectSet* set = g_GCRecords[generation].rememberedSet;
        return set && set->Find(o) >= 0;
    }
    static int SetCount(int generation)
    {
        CObjectSet* set = g_GCRecords[generation].rememberedSet;
        return set ? set->m_count : 0;
    }
};

}  // namespace gc_test
