#pragma once
// Shared fixture of the object and instance tests (the object base of the
// run-time, the object types and instances of the world): name tables sized,
// the object table empty before and after each test.
#include <gtest/gtest.h>

#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "support/Values.h"

namespace objects_test {

constexpr int32_t kInstanceVariables = 6;

struct ObjectsTest : ::testing::Test {
    void SetUp() override
    {
        VariableNames_FreeAll();
        Variable_InitTables(4, kInstanceVariables);
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
    }
    void TearDown() override
    {
        Object_FreeAll();
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        EXPECT_EQ(g_ObjectTable.count, 0) << "a test left objects registered";
        ObjectTable_Reset();
        VariableNames_FreeAll();
        g_RunRoom = nullptr;
    }
};

using testvalue::Real;

}  // namespace objects_test
