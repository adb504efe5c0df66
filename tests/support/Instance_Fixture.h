#pragma once
// Fixture of tests on free-standing instances: name tables sized, an empty
// object table, a sprite list of eight slots, the collision options turned
// to their plain forms and restored, and every instance made freed after
// each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Error_Report.h"
#include "runtime/Object_Base.h"
#include "runtime/Variable_Names.h"
#include "world/Instance.h"
#include "world/Instance_Pending.h"
#include "world/Object_Main.h"
#include "world/Path_Main.h"

struct InstanceTablesTest : ::testing::Test {
    std::vector<CInstance*> made;
    GameOptions savedOptions;
    bool hadError = false;
    std::string lastError;

    void SetUp() override
    {
        // The failures a test provokes raise the error flag and leave their
        // report as the last error; the next test finds both as this one did.
        hadError = Error_Occurred();
        lastError = Error_GetLast();
        VariableNames_FreeAll();
        Variable_InitTables(4, 4);
        TRObjectBase_FreeRecycled();
        ObjectTable_Reset();
        ASSERT_TRUE(Sprite_ResizeList(8));
        savedOptions = g_Options;
        g_Options.collisionTree = false;
        g_Options.boundingBoxMode = false;
        g_GameHeader.version2 = false;
    }
    void TearDown() override
    {
        for (CInstance* i : made) delete i;
        made.clear();
        Sprite_FreeAll();
        Path_FreeAll();
        Object_FreeAll();
        Instance_FreePendingLists();
        TRObjectBase_FreeRecycled();
        EXPECT_EQ(g_ObjectTable.count, 0) << "a test left objects registered";
        ObjectTable_Reset();
        VariableNames_FreeAll();
        g_Options = savedOptions;
        g_GameHeader.version2 = false;
        Error_SetOccurred(hadError);
        Error_SetLast(lastError.empty() ? nullptr : lastError.c_str());
    }
    // An instance of no object type at (x, y) showing `sprite` (-1 none).
    CInstance* Make(float x, float y, int32_t sprite = -1)
    {
        CInstance* i = new CInstance(x, y, 100000 + static_cast<int32_t>(made.size()), -1, false);
        made.push_back(i);
        i->SetSpriteIndex(sprite);
        return i;
    }
};
